// The demo host with a display and no window manager: driven from another
// client through real input only (menus by keyboard mnemonics and
// accelerators, swatches by pointer clicks), as a user would.
#include <gtest/gtest.h>

#include <fstream>

#include <cstdio>
#include <string>
#include <vector>

#include <X11/keysym.h>

#include "tests/host/DemoDriver.h"

namespace {

class InteractiveHost : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(session_.Start("1024x600x24", error)) << error;
        tmp_ = session_.dir;
        demo_ = session_.demo.get();
    }

    // Posts a menu of the menu bar by its mnemonic and activates an item by
    // its own, once the demo has drawn the menu (it has grabbed the
    // keyboard for it by then). The item's mnemonic works whichever item
    // the menu has highlighted so far; Return might find none yet.
    void Choose(KeySym menu, KeySym item) {
        ASSERT_TRUE(demo_->PostedMenus().empty());
        demo_->Key(menu, XK_Alt_L);
        ASSERT_TRUE(demo_->WaitFor("posted menu drawn", [&] {
            const std::vector<Window> menus = demo_->PostedMenus();
            return !menus.empty() && demo_->HasText(menus.front());
        }));
        demo_->Key(item);
    }

    kivtest::DemoSession session_{KIV_DEMO_PATH};
    std::string tmp_;
    kivtest::DemoDriver* demo_ = nullptr;
};

TEST_F(InteractiveHost, MenusPickAndQuitThroughRealInput) {
    ASSERT_TRUE(demo_->Start());
    Window main = None;
    ASSERT_TRUE(demo_->AwaitClient("kivcolor-demo", main)) << demo_->Err();
    // No window manager: keyboard input goes to the window under the pointer.
    demo_->PointerAt(main, 200, 120);
    ASSERT_TRUE(demo_->AwaitReadyForInput(main));

    // Tools > Pick Color...
    Choose(XK_t, XK_p);
    Window dialog = None;
    ASSERT_TRUE(demo_->AwaitClient("Color Selection", dialog)) << demo_->Err();

    // The top-left swatch sits in the dialog's top-left corner; the demo
    // takes the click once it has drawn the swatch (the menu is gone then).
    ASSERT_TRUE(demo_->WaitFor("white top-left swatch drawn", [&] {
        return demo_->PixelAt(dialog, 14, 14) == 0xFFFFFF && demo_->PostedMenus().empty();
    }));
    demo_->PointerAt(dialog, 14, 14);
    demo_->Click();
    ASSERT_TRUE(demo_->AwaitOut("picked 255 255 255 #FFFFFF")) << demo_->Out();

    // File > Quit: the program ends and the unload saves the geometry.
    demo_->PointerAt(main, 200, 120);
    Choose(XK_f, XK_q);
    int status = -1;
    ASSERT_TRUE(demo_->AwaitExit(status)) << demo_->Out();
    EXPECT_EQ(status, 0);
    EXPECT_NE(demo_->Defaults().find("vorbenix.ColorDialog.x:"), std::string::npos);
}

TEST_F(InteractiveHost, CtrlQQuitsAndResourcesRenameTheMenus) {
    ASSERT_TRUE(demo_->Start({"-xrm", "*quit.accelerator: Ctrl<Key>x"}));
    Window main = None;
    ASSERT_TRUE(demo_->AwaitClient("kivcolor-demo", main)) << demo_->Err();
    demo_->PointerAt(main, 200, 120);
    ASSERT_TRUE(demo_->AwaitReadyForInput(main));
    demo_->Key(XK_q, XK_Control_L);  // no longer Quit
    demo_->Key(XK_x, XK_Control_L);
    int status = -1;
    ASSERT_TRUE(demo_->AwaitExit(status)) << demo_->Err();
    EXPECT_EQ(status, 0);

    ASSERT_TRUE(demo_->Start());
    ASSERT_TRUE(demo_->AwaitClient("kivcolor-demo", main)) << demo_->Err();
    demo_->PointerAt(main, 200, 120);
    ASSERT_TRUE(demo_->AwaitReadyForInput(main));
    demo_->Key(XK_q, XK_Control_L);
    ASSERT_TRUE(demo_->AwaitExit(status)) << demo_->Err();
    EXPECT_EQ(status, 0);
}

// SIGTERM, SIGINT and SIGHUP end the program the way File > Quit does.
TEST_F(InteractiveHost, QuitSignalsSaveTheGeometryAndExitCleanly) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        std::remove((tmp_ + "/Xdefaults").c_str());
        ASSERT_TRUE(demo_->Start());
        Window main = None;
        ASSERT_TRUE(demo_->AwaitClient("kivcolor-demo", main)) << demo_->Err();
        demo_->PointerAt(main, 200, 120);
        ASSERT_TRUE(demo_->AwaitReadyForInput(main));
        demo_->Key(XK_p, XK_Control_L);  // Tools > Pick Color... by its accelerator
        Window dialog = None;
        ASSERT_TRUE(demo_->AwaitClient("Color Selection", dialog)) << demo_->Err();
        demo_->Signal(signal);
        int status = -1;
        ASSERT_TRUE(demo_->AwaitExit(status)) << signal;
        EXPECT_EQ(status, 0) << signal;
        EXPECT_NE(demo_->Defaults().find("vorbenix.ColorDialog.x:"), std::string::npos) << signal;
    }
}

// The X server dies under the running demo: it exits saying so, and what
// it would save of the dialog (read from a display that is gone) is not.
TEST_F(InteractiveHost, NothingIsSavedFromALostDisplay) {
    const std::string kept = "vorbenix.ColorDialog.x: 200\nvorbenix.ColorDialog.y: 200\n";
    std::ofstream(tmp_ + "/Xdefaults") << kept;
    ASSERT_TRUE(demo_->Start());
    Window main = None, dialog = None;
    ASSERT_TRUE(demo_->AwaitClient("kivcolor-demo", main)) << demo_->Err();
    demo_->PointerAt(main, 200, 120);
    ASSERT_TRUE(demo_->AwaitReadyForInput(main));
    demo_->Key(XK_p, XK_Control_L);
    ASSERT_TRUE(demo_->AwaitClient("Color Selection", dialog)) << demo_->Err();
    session_.LoseServer();
    int status = -1;
    ASSERT_TRUE(demo_->AwaitExitWithoutServer(status));
    EXPECT_EQ(status, 1);
    EXPECT_NE(demo_->Err().find("lost the connection to display"), std::string::npos)
        << demo_->Err();
    EXPECT_EQ(demo_->Defaults(), kept);
}

}  // namespace
