// The demo host with a display and no window manager: driven from another
// client through real input only (menus by keyboard mnemonics and
// accelerators, swatches by pointer clicks), as a user would.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "DemoDriver.h"

namespace {

using kivtest::Eventually;

class InteractiveHost : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(session_.Start("1024x600x24", error)) << error;
        tmp_ = session_.dir;
        demo_ = session_.demo.get();
    }

    // Posts a menu of the menu bar by its mnemonic and activates its first item.
    void ChooseFirstItem(KeySym mnemonic) {
        const int before = demo_->PostedMenus();
        demo_->Key(mnemonic, XK_Alt_L);
        ASSERT_TRUE(Eventually([&] { return demo_->PostedMenus() > before; })) << "menu not posted";
        demo_->Key(XK_Return);
    }

    kivtest::DemoSession session_;
    std::string tmp_;
    kivtest::DemoDriver* demo_ = nullptr;
};

TEST_F(InteractiveHost, MenusPickAndQuitThroughRealInput) {
    ASSERT_TRUE(demo_->Start());
    Window main = None;
    ASSERT_TRUE(Eventually([&] { return (main = demo_->Client("kivcolor-demo")) != None; }));
    // No window manager: keyboard input goes to the window under the pointer.
    demo_->PointerAt(main, 200, 120);

    // Tools > Pick Color...
    ChooseFirstItem(XK_t);
    Window dialog = None;
    ASSERT_TRUE(Eventually([&] { return (dialog = demo_->Client("Color Selection")) != None; }))
        << demo_->Err();

    // The top-left swatch sits in the dialog's top-left corner.
    demo_->PointerAt(dialog, 14, 14);
    demo_->Click();
    ASSERT_TRUE(Eventually([&] {
        return demo_->Out().find("picked 255 255 255 #FFFFFF") != std::string::npos;
    })) << demo_->Out();

    // File > Quit: the program ends and the unload saves the geometry.
    demo_->PointerAt(main, 200, 120);
    ChooseFirstItem(XK_f);
    int status = -1;
    ASSERT_TRUE(Eventually([&] { return demo_->Exited(status); })) << demo_->Out();
    EXPECT_EQ(status, 0);
    EXPECT_NE(demo_->Defaults().find("vorbenix.ColorDialog.x:"), std::string::npos);
}

TEST_F(InteractiveHost, CtrlQQuitsAndResourcesRenameTheMenus) {
    ASSERT_TRUE(demo_->Start({"-xrm", "*quit.accelerator: Ctrl<Key>x"}));
    Window main = None;
    ASSERT_TRUE(Eventually([&] { return (main = demo_->Client("kivcolor-demo")) != None; }));
    demo_->PointerAt(main, 200, 120);
    demo_->Key(XK_q, XK_Control_L);  // no longer Quit
    demo_->Key(XK_x, XK_Control_L);
    int status = -1;
    ASSERT_TRUE(Eventually([&] { return demo_->Exited(status); })) << demo_->Err();
    EXPECT_EQ(status, 0);

    ASSERT_TRUE(demo_->Start());
    ASSERT_TRUE(Eventually([&] { return (main = demo_->Client("kivcolor-demo")) != None; }));
    demo_->PointerAt(main, 200, 120);
    demo_->Key(XK_q, XK_Control_L);
    ASSERT_TRUE(Eventually([&] { return demo_->Exited(status); })) << demo_->Err();
    EXPECT_EQ(status, 0);
}

// SIGTERM, SIGINT and SIGHUP end the program the way File > Quit does.
TEST_F(InteractiveHost, QuitSignalsSaveTheGeometryAndExitCleanly) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        std::remove((tmp_ + "/Xdefaults").c_str());
        ASSERT_TRUE(demo_->Start());
        Window main = None;
        ASSERT_TRUE(Eventually([&] { return (main = demo_->Client("kivcolor-demo")) != None; }));
        demo_->PointerAt(main, 200, 120);
        demo_->Key(XK_p, XK_Control_L);  // Tools > Pick Color... by its accelerator
        ASSERT_TRUE(Eventually([&] { return demo_->Client("Color Selection") != None; }))
            << demo_->Err();
        demo_->Signal(signal);
        int status = -1;
        ASSERT_TRUE(Eventually([&] { return demo_->Exited(status); })) << signal;
        EXPECT_EQ(status, 0) << signal;
        EXPECT_NE(demo_->Defaults().find("vorbenix.ColorDialog.x:"), std::string::npos) << signal;
    }
}

}  // namespace
