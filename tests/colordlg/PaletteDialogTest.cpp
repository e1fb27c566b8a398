// The palette dialog module on real Motif: widget tree, grid, swatch
// pixels, clicks through XTest, the show/hide state machine, the palette
// queries and the host geometry calls.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <X11/Xutil.h>
#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/LabelG.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/ColorDlg.h>
#include <kivcolorsrvc/internal/ColorDlgXmState.h>

#include "tests/support/DialogWidgets.h"
#include "tests/support/Palette.h"
#include "tests/support/GeometryRecorder.h"
#include "tests/support/Recorders.h"
#include "tests/support/XTestApp.h"

using kivtest::Children;
using kivtest::Geometry;
using kivtest::kPalette;
using kivtest::XTestApp;

namespace {

// Resources such as attachments and label types are one byte wide, and XtVaGetValues writes just
// that many bytes, so the variable has to be an unsigned char. If the widget lacks the resource,
// 0xFF stays and matches none of the expected constants.
unsigned char UCharResource(Widget w, const char* name) {
    unsigned char value = 0xFF;
    XtVaGetValues(w, name, &value, nullptr);
    return value;
}

// Null stays in place when the widget has no such resource, so a comparison with a real neighbour
// then fails.
Widget WidgetResource(Widget w, const char* name) {
    Widget value = nullptr;
    XtVaGetValues(w, name, &value, nullptr);
    return value;
}

// The colour is copied because the query writes the nearest palette colour back through its
// reference. A palette entry is its own nearest, so this yields the entry's own pixmap. The
// palette must have been built first, or the query returns -122 and the expectation fails.
unsigned long PixmapOf(int index) {
    NColorTypes::sRGBCOLOR c = kPalette[index];
    unsigned long pixmap = 0;
    EXPECT_EQ(ColorDlg_GetColorPixmap(c, pixmap), 0);
    return pixmap;
}

class PaletteDialog : public testing::Test {
  protected:
    void SetUp() override { Geometry().Reset(); }

    // Shows the dialog with `listener` and waits until it is on screen.
    void ShowAndWait(NColorTypes::IXmColorBtnCb* listener) {
        // A failed ASSERT leaves this helper but not the test that called it, so callers still
        // check what they depend on, such as the number of swatches.
        ASSERT_EQ(ColorDlg_ShowDialog(app.TopLevel(), listener), 0);
        ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(wColorDlg_Shell); }));
    }

    // The result of the wait is dropped, so a click that never arrives ends in a timeout here and
    // the caller has to check the count. The comparison is "at least", so a surplus click ends the
    // wait and shows up in the caller's exact check.
    void ClickAndWait(Widget button, const kivtest::BtnClickRecorder& rec, size_t expected) {
        app.Click(button);
        app.PumpUntil([&] { return rec.clicks.size() >= expected; });
    }

    XTestApp& app = XTestApp::Get();
};

TEST_F(PaletteDialog, FirstShowWithoutParentFailsAndBuildsNothing) {
    kivtest::BtnClickRecorder listener;
    // This relies on untouched module state: the error record starts as 0 with an empty message,
    // and the failing show below is what fills it.
    EXPECT_EQ(ColorDlg_GetLastError(), 0);
    EXPECT_STREQ(ColorDlg_GetLastErrorMsg(), "");

    EXPECT_EQ(ColorDlg_ShowDialog(nullptr, &listener), -123);
    EXPECT_EQ(ColorDlg_GetLastError(), -123);
    EXPECT_STREQ(ColorDlg_GetLastErrorMsg(), "The specified parent Widget is invalid.");
    EXPECT_EQ(wColorDlg_Shell, nullptr);
    EXPECT_EQ(Geometry().getCalls, 0);

    // A later call with a parent still builds and shows; the record stays.
    ShowAndWait(&listener);
    EXPECT_EQ(Children(wColorDlg_PaletteForm).size(), 32u);
    // Success does not clear the error record, so a caller must judge a call by its return value
    // and not by the last error.
    EXPECT_EQ(ColorDlg_GetLastError(), -123);
    EXPECT_STREQ(ColorDlg_GetLastErrorMsg(), "The specified parent Widget is invalid.");
}

// A gadget cannot parent a shell, and Xt would end the process over it; the
// shell builder and the first show refuse it as they refuse null.
TEST_F(PaletteDialog, AGadgetOrNullParentIsRefusedWithoutReachingXt) {
    Widget form = XmCreateForm(app.TopLevel(), const_cast<char*>("form"), nullptr, 0);
    Widget gadget = XmCreateLabelGadget(form, const_cast<char*>("gadget"), nullptr, 0);
    kivtest::BtnClickRecorder listener;

    // The cast gives both elements of the list the same type, which a bare nullptr would not. The
    // builder is called directly first and then through ColorDlg_ShowDialog, so each entry point
    // has to refuse the parent without leaving a shell behind.
    for (Widget parent : {gadget, static_cast<Widget>(nullptr)}) {
        create_wColorDlg_Shell(parent);
        EXPECT_EQ(wColorDlg_Shell, nullptr);
        EXPECT_EQ(ColorDlg_GetLastError(), -123);
        EXPECT_STREQ(ColorDlg_GetLastErrorMsg(), "The specified parent Widget is invalid.");
        EXPECT_EQ(ColorDlg_ShowDialog(parent, &listener), -123);
        EXPECT_EQ(wColorDlg_Shell, nullptr);
    }
    // Still unbuilt: a real parent builds and shows the dialog.
    ShowAndWait(&listener);
    EXPECT_EQ(Children(wColorDlg_PaletteForm).size(), 32u);
}

TEST_F(PaletteDialog, WidgetTreeNamesAndResources) {
    kivtest::BtnClickRecorder listener;
    ShowAndWait(&listener);

    EXPECT_STREQ(XtName(wColorDlg_Shell), "wColorDlg_Shell");
    EXPECT_STREQ(XtName(wColorDlg_MainForm), "wColorDlg_MainForm");
    EXPECT_STREQ(XtName(wColorDlg_PaletteForm), "wColorDlg_PaletteForm");
    EXPECT_TRUE(XmIsDialogShell(wColorDlg_Shell));
    EXPECT_TRUE(XmIsForm(wColorDlg_MainForm));
    EXPECT_TRUE(XmIsForm(wColorDlg_PaletteForm));
    EXPECT_EQ(XtParent(wColorDlg_Shell), app.TopLevel());
    EXPECT_EQ(XtParent(wColorDlg_MainForm), wColorDlg_Shell);
    EXPECT_EQ(XtParent(wColorDlg_PaletteForm), wColorDlg_MainForm);

    // Both variables start at the opposite of the expected value, so a resource that was not read
    // fails the check instead of passing by chance.
    Boolean allowResize = False, autoUnmanage = True;
    XtVaGetValues(wColorDlg_Shell, XtNallowShellResize, &allowResize, nullptr);
    XtVaGetValues(wColorDlg_MainForm, XmNautoUnmanage, &autoUnmanage, nullptr);
    EXPECT_TRUE(allowResize);
    EXPECT_FALSE(autoUnmanage);
    EXPECT_EQ(UCharResource(wColorDlg_PaletteForm, XmNtopAttachment), XmATTACH_FORM);
    EXPECT_EQ(UCharResource(wColorDlg_PaletteForm, XmNleftAttachment), XmATTACH_FORM);
    EXPECT_TRUE(XtIsManaged(wColorDlg_PaletteForm));
    EXPECT_EQ(XtHasCallbacks(wColorDlg_MainForm, XmNunmapCallback), XtCallbackHasSome);

    // The title as the server holds it.
    XTextProperty name;
    // XGetWMName allocates the value, which is why XFree follows. The string is built from the
    // item count, so it does not depend on a terminating zero.
    ASSERT_NE(XGetWMName(app.Dpy(), XtWindow(wColorDlg_Shell), &name), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name.value), name.nitems), "Color Selection");
    XFree(name.value);
}

// A host localised through its resources names the dialog's title, by the
// shell's name or its class; without one it is "Color Selection" (above).
struct TitleCase {
    const char* resource;
    const char* title;
};

// Deriving from the dialog fixture gives the parameterised cases the same reset and show helpers.
class PaletteDialogTitle : public PaletteDialog, public testing::WithParamInterface<TitleCase> {};

TEST_P(PaletteDialogTitle, TheHostsResourcesNameTheTitle) {
    // Xt reads a widget's resources when it creates the widget, so the entry has to be in the
    // display's database before the first show builds the shell. Adding it afterwards would leave
    // the title as it was.
    XrmDatabase db = XtDatabase(app.Dpy());
    XrmPutStringResource(&db, GetParam().resource, GetParam().title);
    kivtest::BtnClickRecorder listener;
    ShowAndWait(&listener);
    XTextProperty name;
    ASSERT_NE(XGetWMName(app.Dpy(), XtWindow(wColorDlg_Shell), &name), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name.value), name.nitems), GetParam().title);
    XFree(name.value);
}

INSTANTIATE_TEST_SUITE_P(ByNameAndByClass, PaletteDialogTitle,
                         testing::Values(TitleCase{"*wColorDlg_Shell.title", "Farbauswahl"},
                                         TitleCase{"*XmDialogShell.title", "Couleurs"}),
                         [](const testing::TestParamInfo<TitleCase>& param) {
                             // The names go by position, so reordering the two values above
                             // without changing this line would label the cases wrongly.
                             return std::string(param.index == 0 ? "ShellName" : "ShellClass");
                         });

// The swatches at the host's scale: Xft.dpi in steps of 96, or the dialog's
// own resource; on screen each button shows its colour that many times as
// large, while every pixmap a host is handed stays 20 by 20, and a click
// picks the right colour.
struct ScaleCase {
    // The side is the expected edge of the drawn swatch in pixels, which is 20 times the scale.
    // The resources are pairs of database line and value.
    const char* name;
    std::vector<std::pair<const char*, const char*>> resources;
    int side;
};

// By its name: the record's padding is nothing to print.
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class PaletteDialogScale : public PaletteDialog, public testing::WithParamInterface<ScaleCase> {};

// A pixmap is a drawable, so XGetGeometry can measure it. A shape that is not square gives 0,
// which matches no expected side, so one number checks both dimensions.
unsigned PixmapSide(Display* dpy, Pixmap pixmap) {
    Window root;
    int x, y;
    unsigned width = 0, height = 0, border, depth;
    XGetGeometry(dpy, pixmap, &root, &x, &y, &width, &height, &border, &depth);
    return width == height ? width : 0;
}

TEST_P(PaletteDialogScale, SwatchesAreDrawnAtTheHostsScaleAndHandedOutAt20) {
    // The scale is taken from the resources, so they go into the database before the dialog is
    // built.
    XrmDatabase db = XtDatabase(app.Dpy());
    for (const auto& resource : GetParam().resources)
        XrmPutStringResource(&db, resource.first, resource.second);
    kivtest::BtnClickRecorder listener;
    ShowAndWait(&listener);
    const std::vector<Widget> buttons = Children(wColorDlg_PaletteForm);
    ASSERT_EQ(buttons.size(), 32u);
    const int side = GetParam().side;
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE("button " + std::to_string(i));
        Pixmap label = None;
        XtVaGetValues(buttons[i], XmNlabelPixmap, &label, nullptr);
        EXPECT_EQ(PixmapSide(app.Dpy(), label), static_cast<unsigned>(side));
        EXPECT_EQ(PixmapSide(app.Dpy(), PixmapOf(i)), 20u) << "handed out at 20 by 20";
        if (side == 20) {
            // At scale 1 no enlarged copy is needed, and the button's label is the very pixmap
            // that the query hands out. At larger scales the size checks above require two
            // different pixmaps.
            EXPECT_EQ(label, PixmapOf(i)) << "at scale 1 the swatch itself";
        }
        // On screen: the colour fills a side-by-side square of the button
        // (at least: a swatch of the frame's own grey counts more), once
        // the button is painted.
        const kivtest::Rect at = app.RootGeometry(buttons[i]);
        // This is the pixel value as the screen holds it, so it can be compared directly with what
        // XGetPixel returns.
        const unsigned long colour =
            kivtest::Rgb(kPalette[i].red, kPalette[i].green, kPalette[i].blue);
        // The count lives outside the lambda so that the expectation after the wait reports the
        // last value reached. Each attempt sets it back to 0, or partial paints would add up to a
        // false success.
        int count = 0;
        app.PumpUntil([&] {
            XImage* image =
                XGetImage(app.Dpy(), XtWindow(buttons[i]), 0, 0, static_cast<unsigned>(at.width),
                          static_cast<unsigned>(at.height), AllPlanes, ZPixmap);
            // A null image means that the window could not be read this time, so the wait goes on
            // with another attempt.
            if (image == nullptr) return false;
            count = 0;
            for (int y = 0; y < static_cast<int>(at.height); ++y)
                for (int x = 0; x < static_cast<int>(at.width); ++x)
                    count += XGetPixel(image, x, y) == colour;
            XDestroyImage(image);
            // At scale 2, for example, the side is 40 and at least 1600 pixels must have the
            // colour. A 20 by 20 swatch centred in a larger button would give about 400 and fail.
            return count >= side * side;
        });
        EXPECT_GE(count, side * side);
    }
    // The click goes to an enlarged button, yet the listener must get the 20 by 20 pixmap and not
    // the one drawn on screen.
    ClickAndWait(buttons[10], listener, 1);
    ASSERT_EQ(listener.clicks.size(), 1u);
    EXPECT_EQ(listener.clicks[0].color.red, 60);
    EXPECT_EQ(listener.clicks[0].color.green, 179);
    EXPECT_EQ(PixmapSide(app.Dpy(), listener.clicks[0].pixmap), 20u);
}

// 192 dpi is two steps of 96, so the side is 2 * 20 = 40. 400 dpi holds four whole steps, giving
// 80. In the last case the dialog's own scale of 3 gives 60 where the dpi alone would give 40.
INSTANTIATE_TEST_SUITE_P(
    Scales, PaletteDialogScale,
    testing::Values(ScaleCase{"Dpi96", {{"Xft.dpi", "96"}}, 20},
                    ScaleCase{"Dpi192", {{"Xft.dpi", "192"}}, 40},
                    ScaleCase{"Dpi400IsAtMost4", {{"Xft.dpi", "400"}}, 80},
                    ScaleCase{"ResourceOverDpi",
                              {{"Xft.dpi", "192"}, {"*wColorDlg_Shell.swatchScale", "3"}},
                              60}),
    [](const testing::TestParamInfo<ScaleCase>& param) { return param.param.name; });

TEST_F(PaletteDialog, ThirtyTwoSwatchesInFourRowsOfEight) {
    kivtest::BtnClickRecorder listener;
    ShowAndWait(&listener);
    const std::vector<Widget> buttons = Children(wColorDlg_PaletteForm);
    ASSERT_EQ(buttons.size(), 32u);

    // The rectangles are collected while the resources are checked and compared in a second pass,
    // since correct attachments alone do not prove where the buttons ended up.
    std::vector<kivtest::Rect> at;
    for (int i = 0; i < 32; ++i) {
        Widget b = buttons[i];
        SCOPED_TRACE("button " + std::to_string(i));
        EXPECT_TRUE(XmIsPushButton(b));
        // The swatches share one name, so they cannot be told apart by it. Their order among the
        // form's children is what identifies them.
        EXPECT_STREQ(XtName(b), ".");
        EXPECT_TRUE(XtIsManaged(b));
        EXPECT_EQ(UCharResource(b, XmNlabelType), XmPIXMAP);
        EXPECT_EQ(UCharResource(b, XmNrightAttachment), XmATTACH_NONE);
        EXPECT_EQ(UCharResource(b, XmNbottomAttachment), XmATTACH_NONE);
        // The index runs along the rows: button 13 is in row 1, column 5, so it hangs to the right
        // of button 12 and below button 5.
        const int row = i / 8, col = i % 8;
        if (col == 0) {
            EXPECT_EQ(UCharResource(b, XmNleftAttachment), XmATTACH_FORM);
        } else {
            EXPECT_EQ(UCharResource(b, XmNleftAttachment), XmATTACH_WIDGET);
            EXPECT_EQ(WidgetResource(b, XmNleftWidget), buttons[i - 1]);
        }
        if (row == 0) {
            EXPECT_EQ(UCharResource(b, XmNtopAttachment), XmATTACH_FORM);
        } else {
            EXPECT_EQ(UCharResource(b, XmNtopAttachment), XmATTACH_WIDGET);
            EXPECT_EQ(WidgetResource(b, XmNtopWidget), buttons[i - 8]);
        }
        Pixmap label = 0;
        XtVaGetValues(b, XmNlabelPixmap, &label, nullptr);
        EXPECT_EQ(label, PixmapOf(i));
        Window root;
        int x, y;
        unsigned w, h, border, depth;
        // This is an assertion because the width and height are not initialised and hold nothing
        // useful if the query fails.
        ASSERT_TRUE(XGetGeometry(app.Dpy(), label, &root, &x, &y, &w, &h, &border, &depth));
        EXPECT_EQ(w, 20u);
        EXPECT_EQ(h, 20u);
        at.push_back(app.RootGeometry(b));
    }
    // Real geometry: a grid against the palette form's top-left corner.
    const kivtest::Rect form = app.RootGeometry(wColorDlg_PaletteForm);
    EXPECT_EQ(at[0].x, form.x);
    EXPECT_EQ(at[0].y, form.y);
    // Each button is compared with its left and upper neighbours, which ties the whole grid
    // together. No exact spacing is expected, because shadows and margins add to the 20 pixels of
    // the swatch.
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE("button " + std::to_string(i));
        const int row = i / 8, col = i % 8;
        if (col > 0) {
            EXPECT_EQ(at[i].y, at[i - 1].y);
            EXPECT_GT(at[i].x, at[i - 1].x);
        }
        if (row > 0) {
            EXPECT_EQ(at[i].x, at[i - 8].x);
            EXPECT_GT(at[i].y, at[i - 8].y);
        }
    }
}

TEST_F(PaletteDialog, SwatchPixelsOnScreenArePaletteColors) {
    kivtest::BtnClickRecorder listener;
    ShowAndWait(&listener);
    const std::vector<Widget> buttons = Children(wColorDlg_PaletteForm);
    ASSERT_EQ(buttons.size(), 32u);
    // Give the buttons a chance to draw their labels.
    ASSERT_TRUE(app.PumpUntil([&] {
        // The last swatch serves as the sign that drawing has got through the palette. Its colour
        // is written out as 49, 79, 79, so the wait does not depend on the table that the loop
        // below uses.
        const kivtest::Rect r = app.RootGeometry(buttons[31]);
        return app.PixelAt(r.CenterX(), r.CenterY()) == kivtest::Rgb(49, 79, 79);
    }));
    for (int i = 0; i < 32; ++i) {
        const kivtest::Rect r = app.RootGeometry(buttons[i]);
        // The centre lies inside the label's pixmap, clear of the button's shadow and margin, so
        // it shows the swatch colour itself.
        EXPECT_EQ(app.PixelAt(r.CenterX(), r.CenterY()),
                  kivtest::Rgb(kPalette[i].red, kPalette[i].green, kPalette[i].blue))
            << "button " << i;
    }
}

TEST_F(PaletteDialog, EveryClickReachesTheListenerWithColorAndPixmap) {
    kivtest::BtnClickRecorder listener;
    ShowAndWait(&listener);
    const std::vector<Widget> buttons = Children(wColorDlg_PaletteForm);
    ASSERT_EQ(buttons.size(), 32u);
    for (size_t i = 0; i < 32; ++i) {
        // One recorder collects the clicks, so after button i it has to hold i + 1 of them. The
        // assertion that follows stops the test before a missing click could be read from the
        // vector.
        ClickAndWait(buttons[i], listener, i + 1);
        ASSERT_EQ(listener.clicks.size(), i + 1) << "click on button " << i;
        EXPECT_TRUE(kivtest::SameColor(listener.clicks[i].color, kPalette[i])) << "button " << i;
        EXPECT_EQ(listener.clicks[i].pixmap, PixmapOf(static_cast<int>(i)));
    }
    // Button 5 in particular.
    EXPECT_EQ(listener.clicks[5].color.red, 189);
    EXPECT_EQ(listener.clicks[5].color.green, 183);
    EXPECT_EQ(listener.clicks[5].color.blue, 107);
}

TEST_F(PaletteDialog, BuildWithoutListenerShowsNothingUntilAListenerComes) {
    // Without a listener the call succeeds and builds the tree but leaves the main form unmanaged.
    // The geometry lookup belongs to the first showing and not to the build, so the count is still
    // 0.
    EXPECT_EQ(ColorDlg_ShowDialog(app.TopLevel(), nullptr), 0);
    ASSERT_NE(wColorDlg_MainForm, nullptr);
    EXPECT_EQ(Children(wColorDlg_PaletteForm).size(), 32u);
    EXPECT_FALSE(XtIsManaged(wColorDlg_MainForm));
    app.Pump();
    EXPECT_FALSE(app.IsOnScreen(wColorDlg_Shell));
    EXPECT_EQ(Geometry().getCalls, 0);

    // The tree exists, so the parent is ignored from now on.
    kivtest::BtnClickRecorder listener;
    // A null parent fails on the first build, but here the shell already exists and the call
    // succeeds.
    EXPECT_EQ(ColorDlg_ShowDialog(nullptr, &listener), 0);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(wColorDlg_Shell); }));
    EXPECT_EQ(Geometry().getCalls, 1);
    EXPECT_EQ(Geometry().lastGet.appName, "vorbenix");
    EXPECT_EQ(Geometry().lastGet.key, "ColorDialog");
    EXPECT_EQ(Geometry().lastGet.widget, wColorDlg_Shell);
    EXPECT_EQ(Geometry().lastGet.flags, 0);
}

TEST_F(PaletteDialog, ShowingAgainRaisesAndSwitchesTheListener) {
    kivtest::BtnClickRecorder first, second;
    ShowAndWait(&first);
    const std::vector<Widget> buttons = Children(wColorDlg_PaletteForm);

    // Cover the dialog with another top-level window.
    const kivtest::Rect dlg = app.RootGeometry(wColorDlg_Shell);
    XSetWindowAttributes attrs;
    // Override redirect keeps a window manager, if one runs, from placing or restacking the cover,
    // so it lies exactly over the dialog.
    attrs.override_redirect = True;
    Window cover =
        XCreateWindow(app.Dpy(), DefaultRootWindow(app.Dpy()), dlg.x, dlg.y, dlg.width, dlg.height,
                      0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attrs);
    XMapRaised(app.Dpy(), cover);
    app.Pump();

    // XQueryTree lists the root's children from bottom to top, so a higher index means nearer to
    // the front. A window that is not a direct child of the root gives -1. The child list is
    // allocated by Xlib and must be freed on each call.
    auto stackIndex = [&](Window w) {
        Window root, parent, *children = nullptr;
        unsigned n = 0;
        XQueryTree(app.Dpy(), DefaultRootWindow(app.Dpy()), &root, &parent, &children, &n);
        int found = -1;
        for (unsigned k = 0; k < n; ++k)
            if (children[k] == w) found = static_cast<int>(k);
        XFree(children);
        return found;
    };
    // The dialog has to start out below the cover, or the opposite check after the second show
    // would prove nothing.
    ASSERT_GT(stackIndex(cover), stackIndex(XtWindow(wColorDlg_Shell)));

    EXPECT_EQ(ColorDlg_ShowDialog(app.TopLevel(), &second), 0);
    app.Pump();
    EXPECT_GT(stackIndex(XtWindow(wColorDlg_Shell)), stackIndex(cover));
    // Showing a dialog that is already up raises it but does not look up the geometry again, so a
    // position the user has chosen is kept.
    EXPECT_EQ(Geometry().getCalls, 1);
    XDestroyWindow(app.Dpy(), cover);

    // The second listener replaces the first instead of joining it, so one click gives one record
    // and the first recorder stays empty.
    ClickAndWait(buttons[3], second, 1);
    EXPECT_EQ(second.clicks.size(), 1u);
    EXPECT_TRUE(first.clicks.empty());
}

// A window manager iconifies by unmapping the shell's window while Xt holds
// the shell popped up; showing the dialog again must bring it back, which a
// raise alone does not.
TEST_F(PaletteDialog, ShowingAnIconifiedDialogBringsItBack) {
    kivtest::BtnClickRecorder listener;
    ShowAndWait(&listener);
    // This unmaps the window behind the toolkit's back: Xt still counts the shell as popped up,
    // just as it does after a window manager iconifies it.
    XUnmapWindow(app.Dpy(), XtWindow(wColorDlg_Shell));
    ASSERT_TRUE(app.PumpUntil([&] { return !app.IsOnScreen(wColorDlg_Shell); }));

    EXPECT_EQ(ColorDlg_ShowDialog(app.TopLevel(), &listener), 0);
    ASSERT_TRUE(app.PumpUntil([&] { return app.IsOnScreen(wColorDlg_Shell); }));
    EXPECT_EQ(Geometry().getCalls, 1) << "the same dialog, not a new build";
    ClickAndWait(Children(wColorDlg_PaletteForm)[2], listener, 1);
    EXPECT_EQ(listener.clicks.size(), 1u);
}

TEST_F(PaletteDialog, NullListenerWhileShownDropsClicks) {
    kivtest::BtnClickRecorder listener;
    ShowAndWait(&listener);
    Widget button = Children(wColorDlg_PaletteForm)[0];
    // On a visible dialog a null listener succeeds too. It takes the place of the old listener and
    // leaves the window up, so it is no way of hiding the dialog.
    EXPECT_EQ(ColorDlg_ShowDialog(app.TopLevel(), nullptr), 0);
    app.Pump();
    EXPECT_TRUE(app.IsOnScreen(wColorDlg_Shell));
    app.Click(button);
    // Nothing signals that a click was dropped, so the test lets events run for a fixed time
    // before it checks that none was recorded.
    app.Settle(300);
    EXPECT_TRUE(listener.clicks.empty());

    // A new listener picks clicks up again.
    EXPECT_EQ(ColorDlg_ShowDialog(app.TopLevel(), &listener), 0);
    ClickAndWait(button, listener, 1);
    EXPECT_EQ(listener.clicks.size(), 1u);
}

TEST_F(PaletteDialog, HideAndShowAgainRestoresGeometryOnlyOnce) {
    ColorDlg_HideDialog();  // before any build: nothing happens
    EXPECT_EQ(wColorDlg_MainForm, nullptr);

    kivtest::BtnClickRecorder listener;
    ShowAndWait(&listener);
    ColorDlg_HideDialog();
    ASSERT_TRUE(app.PumpUntil([&] { return !app.IsOnScreen(wColorDlg_Shell); }));
    EXPECT_FALSE(XtIsManaged(wColorDlg_MainForm));

    ShowAndWait(&listener);
    // The geometry is looked up at the first showing and not at the second. Hiding keeps the tree,
    // so the swatches are still 32 and not built twice.
    EXPECT_EQ(Geometry().getCalls, 1);
    EXPECT_EQ(Children(wColorDlg_PaletteForm).size(), 32u);
}

TEST_F(PaletteDialog, GeometryIsSavedOnlyAfterARestore) {
    // The save is tried in three states: with nothing built, with a tree built but never shown,
    // and after a showing. Only the last one has restored a geometry, and only there does the set
    // count rise.
    ColorDlg_OnDestroy();
    EXPECT_EQ(Geometry().setCalls, 0);
    ASSERT_EQ(ColorDlg_ShowDialog(app.TopLevel(), nullptr), 0);  // built, not shown
    ColorDlg_OnDestroy();
    EXPECT_EQ(Geometry().setCalls, 0);

    kivtest::BtnClickRecorder listener;
    ShowAndWait(&listener);
    // The dialog is hidden before the save, so what counts is that it was shown once and not that
    // it is visible now. The shell still exists and is the widget passed on.
    ColorDlg_HideDialog();
    ColorDlg_OnDestroy();
    EXPECT_EQ(Geometry().setCalls, 1);
    EXPECT_EQ(Geometry().lastSet.appName, "vorbenix");
    EXPECT_EQ(Geometry().lastSet.key, "ColorDialog");
    EXPECT_EQ(Geometry().lastSet.widget, wColorDlg_Shell);
}

TEST_F(PaletteDialog, QueriesBeforeAnyBuildWriteNothing) {
    // The odd start values make any write visible. Before a build both queries must leave the
    // colour and the pixmap as they were.
    NColorTypes::sRGBCOLOR color{1, 2, 3};
    unsigned long pixmap = 77;
    // Unlike the refused parent, this failure is reported by the return value alone: the error
    // record below stays at 0 with an empty message.
    EXPECT_EQ(ColorDlg_GetColorPixmap(color, pixmap), -122);
    ColorDlg_GetNextColor(color, pixmap);
    EXPECT_TRUE(kivtest::SameColor(color, {1, 2, 3}));
    EXPECT_EQ(pixmap, 77u);
    EXPECT_EQ(ColorDlg_GetLastError(), 0);
    EXPECT_STREQ(ColorDlg_GetLastErrorMsg(), "");

    // The cursor did not move: the first color after the build is entry 1.
    ASSERT_EQ(ColorDlg_ShowDialog(app.TopLevel(), nullptr), 0);
    ColorDlg_GetNextColor(color, pixmap);
    EXPECT_TRUE(kivtest::SameColor(color, kPalette[1]));
}

// The expected result is a palette index, so one number gives both the colour and the pixmap to
// compare.
struct NearestCase {
    NColorTypes::sRGBCOLOR in;
    int expected;
};

TEST_F(PaletteDialog, NearestPaletteColor) {
    ASSERT_EQ(ColorDlg_ShowDialog(app.TopLevel(), nullptr), 0);
    // The far cases guard the arithmetic. From -32768 in each component to black, the squared
    // distance is 3 * 32768 * 32768 = 3221225472, more than a signed 32-bit integer holds. The
    // pair at 64 and 65 guards the tie rule: one step more red is enough to move from entry 24 to
    // entry 25.
    const NearestCase cases[] = {
        {{255, 255, 255}, 0},
        {{0, 0, 0}, 24},
        {{64, 0, 0}, 24},  // 64.0 from entries 24 and 25: the lower index wins
        {{65, 0, 0}, 25},
        {{-294, -294, -294}, 24},  // about 509.2 away
        // Beyond 510 from every entry the nearest still wins, across
        // the whole 16-bit range of each component.
        {{-300, -300, -300}, 24},
        {{0, 0, 900}, 19},
        {{32767, -32768, -32768}, 9},
        {{-32768, 32767, -32768}, 26},
        {{-32768, -32768, -32768}, 24},
        {{32767, 32767, 32767}, 0},
        {{1000, 1000, 1000}, 0},
        {{250, 130, 125}, 1},
        {{100, 220, 30}, 2},
        {{50, 80, 80}, 31},
    };
    for (const NearestCase& c : cases) {
        // The query replaces its colour argument with the match, so each case works on a copy and
        // the input stays available for the failure message.
        NColorTypes::sRGBCOLOR color = c.in;
        unsigned long pixmap = 0;
        EXPECT_EQ(ColorDlg_GetColorPixmap(color, pixmap), 0);
        EXPECT_TRUE(kivtest::SameColor(color, kPalette[c.expected]))
            << c.in.red << "," << c.in.green << "," << c.in.blue << " gave " << color.red << ","
            << color.green << "," << color.blue;
        // The pixmap must be the one that the exact palette colour gives, so colour and pixmap
        // come from the same entry.
        EXPECT_EQ(pixmap, PixmapOf(c.expected));
    }
    // Every palette color is its own nearest.
    for (int i = 0; i < 32; ++i) {
        NColorTypes::sRGBCOLOR color = kPalette[i];
        unsigned long pixmap = 0;
        ASSERT_EQ(ColorDlg_GetColorPixmap(color, pixmap), 0);
        EXPECT_TRUE(kivtest::SameColor(color, kPalette[i])) << i;
    }
}

TEST_F(PaletteDialog, NextColorCyclesThroughTwentyEightColors) {
    ASSERT_EQ(ColorDlg_ShowDialog(app.TopLevel(), nullptr), 0);
    // Indices divisible by 8 form the first column and are left out, so 7 is followed by 9. That
    // drops 0, 8, 16 and 24 from the 32 entries and leaves 28.
    std::vector<int> expected;
    for (int i = 1; i < 32; ++i)
        if (i % 8 != 0) expected.push_back(i);
    ASSERT_EQ(expected.size(), 28u);

    // The 57 calls make two full rounds and one more, so the wrap from entry 31 back to entry 1 is
    // seen twice.
    for (int call = 0; call < 2 * 28 + 1; ++call) {
        const int index = expected[call % 28];
        // The colour starts at -1 in each component, so a call that wrote nothing would fail the
        // comparison.
        NColorTypes::sRGBCOLOR color{-1, -1, -1};
        unsigned long pixmap = 0;
        ColorDlg_GetNextColor(color, pixmap);
        EXPECT_TRUE(kivtest::SameColor(color, kPalette[index])) << "call " << call + 1;
        // PixmapOf runs a nearest-colour query between the steps, so the sequence also shows that
        // such queries do not move the cursor.
        EXPECT_EQ(pixmap, PixmapOf(index)) << "call " << call + 1;
    }
}

}  // namespace
