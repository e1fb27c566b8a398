// The demo host's main window and its actions.
#include "host/app/DemoWindow.h"

#include <cstdio>
#include <string>

#include <Xm/CascadeB.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/MainW.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

namespace kivhost {

namespace {

// The label widget keeps its own copy of the compound string, so this one is freed at once.
void SetLabel(Widget label, const std::string& text) {
    XmString s = XmStringCreateLocalized(const_cast<char*>(text.c_str()));
    XtVaSetValues(label, XmNlabelString, s, nullptr);
    XmStringFree(s);
}

NColorTypes::sRGBCOLOR Rgb(int red, int green, int blue) {
    NColorTypes::sRGBCOLOR color;
    color(static_cast<short>(red), static_cast<short>(green), static_cast<short>(blue));
    return color;
}

}  // namespace

// The masks keep each component to two digits, so the text is 7 characters long: (250, 130, 125)
// gives #FA827D. A component outside 0 to 255 shows its low byte.
std::string HexOf(const NColorTypes::sRGBCOLOR& color) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", color.red & 0xFF, color.green & 0xFF,
                  color.blue & 0xFF);
    return text;
}

// The menu bar and the work area are children of main_, so it has to exist before them. It is
// managed last, when its areas are known, and the shell is left for the caller to realize.
DemoWindow::DemoWindow(Widget appShell, Plugin& plugin, PluginHost& host, void (*quit)())
    : shell_(appShell), plugin_(plugin), host_(host), quit_(quit) {
    main_ = XmCreateMainWindow(shell_, const_cast<char*>("main"), nullptr, 0);
    CreateMenuBar();
    CreateWorkArea();
    XmMainWindowSetAreas(main_, menuBar_, nullptr, nullptr, nullptr, work_);
    XtManageChild(main_);
}

// The code gives the items names but no labels or accelerators: those come from X resources,
// looked up by these widget names. Renaming an item therefore cuts it off from its resources.
void DemoWindow::CreateMenuBar() {
    menuBar_ = XmCreateMenuBar(main_, const_cast<char*>("menuBar"), nullptr, 0);
    Widget file = CreateMenu("fileMenu");
    CreateItem(file, "quit", QuitCb);
    Widget tools = CreateMenu("toolsMenu");
    CreateItem(tools, "pickColor", PickColorCb);
    CreateItem(tools, "nextColor", NextColorCb);
    Widget help = CreateMenu("helpMenu");
    CreateItem(help, "about", AboutCb);
    // CreateMenu returns the pane, not the cascade button, so the button is found again by its
    // name.
    helpCascade_ = XtNameToWidget(menuBar_, "helpMenu");
    // Motif's style guide: Help sits at the right end of the menu bar.
    XtVaSetValues(menuBar_, XmNmenuHelpWidget, helpCascade_, nullptr);
    XtManageChild(menuBar_);
}

// A cascade button `name` in the menu bar and its pulldown "<name>Pane".
Widget DemoWindow::CreateMenu(const char* name) {
    const std::string pane = std::string(name) + "Pane";
    Widget pulldown = XmCreatePulldownMenu(menuBar_, const_cast<char*>(pane.c_str()), nullptr, 0);
    XtVaCreateManagedWidget(name, xmCascadeButtonWidgetClass, menuBar_, XmNsubMenuId, pulldown,
                            nullptr);
    return pulldown;
}

// `this` becomes the callback's client data, so the window must outlive its widgets. The item is
// also remembered in items_, where ShareAccelerators and MenuItemAction look for it.
Widget DemoWindow::CreateItem(Widget menu, const char* name, XtCallbackProc activate) {
    Widget item = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, menu, nullptr);
    XtAddCallback(item, XmNactivateCallback, activate, this);
    items_.push_back(item);
    return item;
}

namespace {

// The one main window of the program, for the action that reaches its menu.
DemoWindow* g_window = nullptr;

// Gives `w` and the widgets below it the extra translations; their other key bindings stay.
// Gadgets are skipped because they have no translations of their own. The children list belongs to
// the widget and must not be freed.
void OverrideInTree(Widget w, XtTranslations table) {
    if (!XtIsWidget(w)) return;
    XtOverrideTranslations(w, table);
    if (!XtIsComposite(w)) return;
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    for (Cardinal i = 0; i < count; ++i) OverrideInTree(children[i], table);
}

}  // namespace

// Motif's menu accelerators are key grabs on the main window, which a key
// pressed in another top-level window never meets. The same key strings,
// from the same resources, become translations on the dialog's widgets
// that activate the menu item by name.
void DemoWindow::ShareAccelerators(Widget dialogShell) {
    if (dialogShell == nullptr) return;
    // The action is registered once, on the first call with a dialog, and the first window stays
    // the one it serves.
    if (g_window == nullptr) {
        g_window = this;
        static XtActionsRec action = {const_cast<String>("KivDemoMenuItem"), MenuItemAction};
        XtAppAddActions(XtWidgetToApplicationContext(shell_), &action, 1);
    }
    std::string table;
    for (Widget item : items_) {
        char* accelerator = nullptr;
        XtVaGetValues(item, XmNaccelerator, &accelerator, nullptr);
        // An item "quit" with the accelerator Ctrl<Key>Q adds the line "Ctrl<Key>Q:
        // KivDemoMenuItem(quit)". Items without an accelerator add nothing.
        if (accelerator != nullptr && accelerator[0] != '\0')
            table += std::string(accelerator) + ": KivDemoMenuItem(" + XtName(item) + ")\n";
    }
    if (table.empty()) return;
    OverrideInTree(dialogShell, XtParseTranslationTable(table.c_str()));
}

// Xt passes an action no client data, hence g_window. The parameter is the item's widget name, so
// item names must differ, or one key would activate several. The callbacks get null call data,
// which the ones in this file ignore.
void DemoWindow::MenuItemAction(Widget, XEvent*, String* params, Cardinal* count) {
    if (g_window == nullptr || *count != 1) return;
    for (Widget item : g_window->items_)
        if (std::string(XtName(item)) == params[0])
            XtCallCallbacks(item, XmNactivateCallback, nullptr);
}

// The well with its caption, then the nearest-color row, then the status
// line, attached top to bottom in a form.
void DemoWindow::CreateWorkArea() {
    // Left unmanaged until its children exist, so that the form lays them out together. An
    // attachment names a widget that must already be there, which fixes the order of creation
    // below.
    work_ = XtVaCreateWidget("work", xmFormWidgetClass, main_, nullptr);
    wellFrame_ = XtVaCreateManagedWidget("wellFrame", xmFrameWidgetClass, work_, XmNtopAttachment,
                                         XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, nullptr);
    well_ = XtVaCreateManagedWidget("well", xmLabelWidgetClass, wellFrame_, nullptr);
    wellLabel_ = XtVaCreateManagedWidget(
        "wellLabel", xmLabelWidgetClass, work_, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
        XmATTACH_WIDGET, XmNleftWidget, wellFrame_, XmNalignment, XmALIGNMENT_BEGINNING, nullptr);

    nearestPrompt_ = XtVaCreateManagedWidget("nearestPrompt", xmLabelWidgetClass, work_,
                                             XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                                             wellFrame_, XmNleftAttachment, XmATTACH_FORM, nullptr);
    nearestField_ =
        XtVaCreateManagedWidget("nearestField", xmTextFieldWidgetClass, work_, XmNtopAttachment,
                                XmATTACH_WIDGET, XmNtopWidget, wellFrame_, XmNleftAttachment,
                                XmATTACH_WIDGET, XmNleftWidget, nearestPrompt_, nullptr);
    // The activate callback runs when the user presses Return in the field.
    XtAddCallback(nearestField_, XmNactivateCallback, NearestFieldCb, this);
    nearestSwatch_ = XtVaCreateManagedWidget(
        "nearestSwatch", xmLabelWidgetClass, work_, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
        wellFrame_, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, nearestField_, nullptr);
    nearestLabel_ = XtVaCreateManagedWidget(
        "nearestLabel", xmLabelWidgetClass, work_, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
        wellFrame_, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, nearestSwatch_,
        XmNrightAttachment, XmATTACH_FORM, XmNalignment, XmALIGNMENT_BEGINNING, nullptr);

    // Attached to the left, right and bottom of the form, the status line takes up the height that
    // the rows above leave.
    status_ = XtVaCreateManagedWidget(
        "status", xmLabelWidgetClass, work_, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
        nearestField_, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
        XmNbottomAttachment, XmATTACH_FORM, XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
    XtManageChild(work_);
}

// The static callbacks get back the object that CreateItem passed as client data and forward to
// it.
void DemoWindow::QuitCb(Widget, XtPointer self, XtPointer) {
    static_cast<DemoWindow*>(self)->quit_();
}

void DemoWindow::PickColorCb(Widget, XtPointer self, XtPointer) {
    static_cast<DemoWindow*>(self)->PickColor();
}

void DemoWindow::NextColorCb(Widget, XtPointer self, XtPointer) {
    static_cast<DemoWindow*>(self)->NextColor();
}

void DemoWindow::AboutCb(Widget, XtPointer self, XtPointer) {
    static_cast<DemoWindow*>(self)->About();
}

// The text is a copy the caller must free; XtFree accepts null. ShowNearest's result can be
// dropped because it reports its own failures.
void DemoWindow::NearestFieldCb(Widget field, XtPointer self, XtPointer) {
    char* value = XmTextFieldGetString(field);
    static_cast<DemoWindow*>(self)->ShowNearest(value != nullptr ? value : "");
    XtFree(value);
}

bool DemoWindow::PickColor() {
    // The cast is not checked at run time: whatever is registered under this name must really be
    // that interface.
    auto* service = static_cast<NKivExtColorSrvc::IKivColorSrvc*>(
        host_.Lookup(NKivExtColorSrvc::kColorPickerServiceName));
    if (service == nullptr) {
        ShowStatus("The color picker service is not registered.", true);
        return false;
    }
    const int result = service->LaunchColorPicker(this);
    // The code tells whose message explains the failure: the service's own if InServiceRecord
    // accepts it, else the plug-in's last error.
    if (result != 0) {
        ShowStatus(std::string("Cannot show the color picker: ") +
                       (NKivExtColorSrvc::InServiceRecord(result) ? service->GetErrMsg()
                                                                  : plugin_.lastErrorMsg()),
                   true);
        return false;
    }
    // The shell is read only after a successful launch. Doing this at each launch is harmless: the
    // same keys are bound to the same action again.
    ShareAccelerators(*plugin_.shell);
    return true;
}

void DemoWindow::NextColor() {
    // Left as it is while the dialog has no buttons.
    NSimpleColorDlg::uCOLOR color{0, 0, 0, XmUNSPECIFIED_PIXMAP};
    // The pixmap doubles as the success flag: if it still holds the value set above, no color came
    // back.
    plugin_.dialogInstance()->GetNextColor(color);
    if (color.pixmap == XmUNSPECIFIED_PIXMAP) {
        ShowStatus(std::string("No palette: ") + plugin_.lastErrorMsg(), true);
        return;
    }
    ShowColor(Rgb(color.red, color.green, color.blue), "next");
}

bool DemoWindow::ShowNearest(const std::string& input) {
    std::string text = input;
    const std::size_t first = text.find_first_not_of(" \t");
    // Trims blanks at both ends: in "  red " the first letter is at 2 and the last at 4, so 3
    // characters are kept. Text of blanks alone becomes empty and is refused below.
    text = first == std::string::npos
               ? ""
               : text.substr(first, text.find_last_not_of(" \t") + 1 - first);
    Display* dpy = XtDisplay(shell_);
    XColor parsed;
    // XParseColor knows the color database's names and the X color syntaxes.
    if (text.empty() ||
        !XParseColor(dpy, DefaultColormapOfScreen(XtScreen(shell_)), text.c_str(), &parsed)) {
        ShowStatus("Not a color: \"" + text + "\" (try red, #F80, #FA827D or rgb:fa/82/7d)", true);
        return false;
    }
    // X components have 16 bits, and the high byte is kept. In the # form short digits are high
    // bits, not repeated: #F80 parses as F000, 8000, 0000 and so becomes #F08000.
    const NColorTypes::sRGBCOLOR typed = Rgb(parsed.red >> 8, parsed.green >> 8, parsed.blue >> 8);
    NSimpleColorDlg::uCOLOR color{typed.red, typed.green, typed.blue, 0};
    // `color` goes in as the typed color and comes back as the palette's nearest one with its
    // pixmap, so `typed` is kept apart for the report.
    const int status = plugin_.dialogInstance()->GetColorPixmap(color);
    if (status != 0) {
        ShowStatus(std::string("No palette: ") + plugin_.lastErrorMsg(), true);
        return false;
    }
    const NColorTypes::sRGBCOLOR nearest = Rgb(color.red, color.green, color.blue);
    // The swatch pixmap is borrowed from the plug-in's button.
    XtVaSetValues(nearestSwatch_, XmNlabelType, XmPIXMAP, XmNlabelPixmap, color.pixmap, nullptr);
    char line[160];
    std::snprintf(line, sizeof line, "%s -> %s (%d, %d, %d)", HexOf(typed).c_str(),
                  HexOf(nearest).c_str(), nearest.red, nearest.green, nearest.blue);
    SetLabel(nearestLabel_, line);
    ShowStatus("Nearest palette color of \"" + text + "\": " + HexOf(nearest), false);
    std::printf("nearest %s %d %d %d %s\n", HexOf(typed).c_str(), nearest.red, nearest.green,
                nearest.blue, HexOf(nearest).c_str());
    // Output to a pipe is buffered in blocks; the flush lets a program reading it see the line at
    // once.
    std::fflush(stdout);
    return true;
}

void DemoWindow::About() {
    // The box is built on first use and kept, since closing it merely unmanages it. The text is
    // set anew on each call.
    if (aboutBox_ == nullptr) {
        aboutBox_ = XmCreateInformationDialog(main_, const_cast<char*>("aboutBox"), nullptr, 0);
        XtUnmanageChild(XmMessageBoxGetChild(aboutBox_, XmDIALOG_CANCEL_BUTTON));
        XtUnmanageChild(XmMessageBoxGetChild(aboutBox_, XmDIALOG_HELP_BUTTON));
    }
    std::string text =
        std::string("kivcolor-demo " KIV_PACKAGE_VERSION ", a host for libkivcolorsrvc\n\n") +
        plugin_.projectVersion();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // This call turns each newline into a line break of the compound string.
    XmString s = XmStringCreateLtoR(const_cast<char*>(text.c_str()),
                                    const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
    XtVaSetValues(aboutBox_, XmNmessageString, s, nullptr);
    XmStringFree(s);
    XtManageChild(aboutBox_);
}

// Only picks count here; NextColor goes straight to ShowColor and leaves picks_ alone.
void DemoWindow::OnColorPicked(const NColorTypes::sRGBCOLOR& color) {
    ++picks_;
    ShowColor(color, "picked");
}

void DemoWindow::ShowColor(const NColorTypes::sRGBCOLOR& color, const char* what) {
    Display* dpy = XtDisplay(shell_);
    XColor xc;
    // Multiplying by 257 repeats the byte in both halves, so 255 becomes 65535 and 250 (FA)
    // becomes FAFA.
    xc.red = static_cast<unsigned short>((color.red & 0xFF) * 257);
    xc.green = static_cast<unsigned short>((color.green & 0xFF) * 257);
    xc.blue = static_cast<unsigned short>((color.blue & 0xFF) * 257);
    xc.flags = DoRed | DoGreen | DoBlue;
    const Colormap colormap = DefaultColormapOfScreen(XtScreen(shell_));
    // If no cell can be had, the well keeps its old background, but the caption and the printed
    // line still give the new color.
    if (XAllocColor(dpy, colormap, &xc)) {
        XtVaSetValues(well_, XmNbackground, xc.pixel, nullptr);
        // One cell for the well at a time: the last pick's goes back, or an
        // 8-bit screen would run out after a couple of hundred picks.
        if (hasWellPixel_) XFreeColors(dpy, colormap, &wellPixel_, 1, 0);
        // The new cell is allocated and shown before the old one is freed, so the well does not
        // point at a freed cell. If both colors share a cell, the server counts two allocations
        // and one remains.
        wellPixel_ = xc.pixel;
        hasWellPixel_ = true;
    }
    char line[96];
    std::snprintf(line, sizeof line, "%s: %s  (%d, %d, %d)", what, HexOf(color).c_str(), color.red,
                  color.green, color.blue);
    SetLabel(wellLabel_, line);
    std::printf("%s %d %d %d %s\n", what, color.red, color.green, color.blue, HexOf(color).c_str());
    std::fflush(stdout);
}

// Errors also go to stderr, so that they are seen when nobody watches the window; other messages
// stay in the status line.
void DemoWindow::ShowStatus(const std::string& text, bool error) {
    SetLabel(status_, text);
    if (error) std::fprintf(stderr, "kivcolor-demo: %s\n", text.c_str());
}

}  // namespace kivhost
