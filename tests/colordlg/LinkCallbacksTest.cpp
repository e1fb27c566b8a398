// The widget link callbacks on real widgets under the real X server.
#include <gtest/gtest.h>

#include <X11/Shell.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/LabelG.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/ColorDlg.h>
#include <kivcolorsrvc/ColorDlgLinks.h>

#include "tests/support/DialogWidgets.h"
#include "tests/support/GeometryRecorder.h"
#include "tests/support/Recorders.h"
#include "tests/support/XTestApp.h"

using kivtest::XTestApp;

namespace {

using Link = void (*)(Widget, XtPointer, XtPointer);
// The links share the Xt callback signature, so one loop can run them. Their client data is the
// address of a Widget variable, not a widget, which lets a link be registered before its target is
// created.
const Link kAllLinks[] = {ColorDlg_XDmanage_link,  ColorDlg_XDunmanage_link, ColorDlg_XDpopup_link,
                          ColorDlg_XDpopdown_link, ColorDlg_XDmap_link,      ColorDlg_XDunmap_link,
                          ColorDlg_XDenable_link,  ColorDlg_XDdisable_link};

class LinkCallbacks : public testing::Test {
  protected:
    // The geometry recorder is shared state outside the fixture, so its counts are cleared before
    // each test reads them.
    void SetUp() override { kivtest::Geometry().Reset(); }

    Widget Swatch(int index) { return kivtest::SwatchOf(wColorDlg_PaletteForm, index); }

    XTestApp& app = XTestApp::Get();
};

TEST_F(LinkCallbacks, NullClientDataOrEmptyVariableDoNothing) {
    Widget empty = nullptr;
    // NextRequest is the serial number Xlib will give its next request. An unchanged number after
    // the loop shows that the links queued nothing for the server, with no need to wait or to
    // query it.
    const unsigned long before = NextRequest(app.Dpy());
    for (Link link : kAllLinks) {
        link(app.TopLevel(), nullptr, nullptr);
        link(app.TopLevel(), &empty, nullptr);
    }
    EXPECT_EQ(NextRequest(app.Dpy()), before);
    // A link added before its target exists is harmless when it fires.
    Widget button = XmCreatePushButton(app.TopLevel(), const_cast<char*>("b"), nullptr, 0);
    XtAddCallback(button, XmNactivateCallback, ColorDlg_XDmanage_link, &wColorDlg_MainForm);
    // XtCallCallbacks runs the callback list directly, so the button needs neither a window nor a
    // click. The main form's variable is still null here, because this test has built no dialog.
    XtCallCallbacks(button, XmNactivateCallback, nullptr);
    EXPECT_EQ(wColorDlg_MainForm, nullptr);
}

TEST_F(LinkCallbacks, ManageAndUnmanageTheMainFormShowAndHideTheDialog) {
    kivtest::BtnClickRecorder listener;
    ASSERT_EQ(ColorDlg_ShowDialog(app.TopLevel(), &listener), 0);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(wColorDlg_Shell); }));
    ColorDlg_HideDialog();
    ASSERT_TRUE(app.PumpUntil([&] { return !app.IsOnScreen(wColorDlg_Shell); }));
    // The first showing has already used the geometry calls, so the count restarts here and the
    // zero expected below covers the link's showing alone.
    kivtest::Geometry().Reset();

    // Managing the child of a Motif dialog shell pops the shell up, so the link shows the dialog
    // without going through ColorDlg_ShowDialog and without a second geometry lookup. The widget
    // argument may be null because the target comes from the client data.
    ColorDlg_XDmanage_link(nullptr, &wColorDlg_MainForm, nullptr);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(wColorDlg_Shell); }));
    EXPECT_EQ(kivtest::Geometry().getCalls, 0);
    // The dialog's listener is the one of its own last showing.
    app.Click(Swatch(2));
    ASSERT_TRUE(app.PumpUntil([&] { return listener.clicks.size() == 1; }));

    ColorDlg_XDunmanage_link(nullptr, &wColorDlg_MainForm, nullptr);
    ASSERT_TRUE(app.PumpUntil([&] { return !app.IsOnScreen(wColorDlg_Shell); }));
    EXPECT_FALSE(XtIsManaged(wColorDlg_MainForm));
}

TEST_F(LinkCallbacks, PopupAndPopdownAPopupShell) {
    Widget popup =
        XtCreatePopupShell("popup", transientShellWidgetClass, app.TopLevel(), nullptr, 0);
    XtManageChild(XmCreateLabel(popup, const_cast<char*>("label"), nullptr, 0));
    Widget target = popup;

    Widget button = XmCreatePushButton(app.TopLevel(), const_cast<char*>("b"), nullptr, 0);
    XtManageChild(button);
    int activations = 0;
    // A lambda without captures converts to a plain Xt callback, so the counter has to travel as
    // client data. It is a local, which is enough because the click arrives while the test body is
    // still running.
    XtAddCallback(
        button, XmNactivateCallback,
        [](Widget, XtPointer count, XtPointer) { ++*static_cast<int*>(count); }, &activations);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(button); }));

    ColorDlg_XDpopup_link(nullptr, &target, nullptr);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(popup); }));
    // No grab: the rest of the application still takes input.
    app.Click(button);
    // An exclusive popup grab would keep this click from the button, and the count would stay at
    // 0.
    EXPECT_TRUE(app.PumpUntil([&] { return activations == 1; }));

    ColorDlg_XDpopdown_link(nullptr, &target, nullptr);
    EXPECT_TRUE(app.PumpUntil([&] { return !app.IsOnScreen(popup); }));
}

TEST_F(LinkCallbacks, MapAndUnmapActOnRealizedWindowsOnly) {
    Widget form = XmCreateForm(app.TopLevel(), const_cast<char*>("form"), nullptr, 0);
    Widget label = XmCreateLabel(form, const_cast<char*>("label"), nullptr, 0);
    // The label gives the form a size once it is managed. The form itself stays unmanaged for now,
    // so it has no window yet.
    XtManageChild(label);
    Widget target = form;

    // Not realized yet: nothing to act on.
    const unsigned long before = NextRequest(app.Dpy());
    ColorDlg_XDmap_link(nullptr, &target, nullptr);
    ColorDlg_XDunmap_link(nullptr, &target, nullptr);
    EXPECT_EQ(NextRequest(app.Dpy()), before);

    XtManageChild(form);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(form); }));
    ColorDlg_XDunmap_link(nullptr, &target, nullptr);
    ASSERT_TRUE(app.PumpUntil([&] { return !app.IsOnScreen(form); }));
    XWindowAttributes attrs;
    XGetWindowAttributes(app.Dpy(), XtWindow(form), &attrs);
    // IsUnmapped says that the form's own window is unmapped. Had an ancestor been unmapped
    // instead, the state would be IsUnviewable, so this pins the effect to the target.
    EXPECT_EQ(attrs.map_state, IsUnmapped);
    EXPECT_TRUE(XtIsManaged(form));  // the toolkit's view is untouched

    ColorDlg_XDmap_link(nullptr, &target, nullptr);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(form); }));
}

// A gadget is an object without a window of its own: the window links leave
// it alone, the others act on it as on any child.
TEST_F(LinkCallbacks, WindowLinksLeaveAGadgetAlone) {
    Widget form = XmCreateForm(app.TopLevel(), const_cast<char*>("gadgetForm"), nullptr, 0);
    Widget gadget = XmCreateLabelGadget(form, const_cast<char*>("gadget"), nullptr, 0);
    XtManageChild(form);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(form); }));
    Widget target = gadget;

    // A gadget draws in its parent's window. A link that resolved the gadget to that window would
    // take the whole form off the screen, hence both the request count and the check on the form.
    const unsigned long before = NextRequest(app.Dpy());
    ColorDlg_XDmap_link(nullptr, &target, nullptr);
    ColorDlg_XDunmap_link(nullptr, &target, nullptr);
    EXPECT_EQ(NextRequest(app.Dpy()), before);
    EXPECT_TRUE(app.IsOnScreen(form));

    ColorDlg_XDmanage_link(nullptr, &target, nullptr);
    EXPECT_TRUE(XtIsManaged(gadget));
    ColorDlg_XDdisable_link(nullptr, &target, nullptr);
    EXPECT_FALSE(XtIsSensitive(gadget));
    EXPECT_EQ(app.TakeXErrors(), 0);
}

TEST_F(LinkCallbacks, EnableThenDisableLeavesTheTargetInsensitive) {
    Widget button = XmCreatePushButton(app.TopLevel(), const_cast<char*>("b"), nullptr, 0);
    Widget target = button;
    ColorDlg_XDdisable_link(nullptr, &target, nullptr);
    EXPECT_FALSE(XtIsSensitive(button));
    ColorDlg_XDenable_link(nullptr, &target, nullptr);
    EXPECT_TRUE(XtIsSensitive(button));
    // The button is already sensitive here, so this enable is a repeat. One disable still has to
    // win: sensitivity is a flag set by the last call, not a count of enables and disables.
    ColorDlg_XDenable_link(nullptr, &target, nullptr);
    ColorDlg_XDdisable_link(nullptr, &target, nullptr);
    EXPECT_FALSE(XtIsSensitive(button));
}

TEST_F(LinkCallbacks, TheTargetIsReadWhenTheCallbackFires) {
    Widget first = XmCreatePushButton(app.TopLevel(), const_cast<char*>("first"), nullptr, 0);
    Widget second = XmCreatePushButton(app.TopLevel(), const_cast<char*>("second"), nullptr, 0);
    Widget trigger = XmCreatePushButton(app.TopLevel(), const_cast<char*>("trigger"), nullptr, 0);
    // The trigger keeps the address of this variable as client data. Static storage keeps that
    // address valid after the test body returns, while the widget may still exist.
    static Widget variable = nullptr;
    variable = first;
    XtAddCallback(trigger, XmNactivateCallback, ColorDlg_XDdisable_link, &variable);

    // The variable changes after registration, so a link that had taken its value early would
    // disable the first button instead of the second.
    variable = second;
    XtCallCallbacks(trigger, XmNactivateCallback, nullptr);
    EXPECT_TRUE(XtIsSensitive(first));
    EXPECT_FALSE(XtIsSensitive(second));
}

}  // namespace
