// The demo host's main window and its actions.
#include "DemoWindow.h"

#include <cstdio>
#include <cstring>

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

// Connects a widget's activate callback to a member function that takes no arguments. An Xt
// callback is a plain function with a single client pointer, so the object and the member pointer
// travel together in a heap Binding that the captureless lambda unpacks. The target must outlive
// the widget, because the binding keeps only its address.
template <typename F>
void OnActivate(Widget w, F* target, void (F::*action)()) {
    struct Binding {
        F* target;
        void (F::*action)();
    };
    auto* binding = new Binding{target, action};  // lives as long as the widget
    XtAddCallback(
        w, XmNactivateCallback,
        [](Widget, XtPointer data, XtPointer) {
            auto* b = static_cast<Binding*>(data);
            (b->target->*(b->action))();
        },
        binding);
}

// Returns the managed button so that the caller can attach an action to it. Motif copies the
// compound string when the widget is created, so the string is freed at once.
Widget MenuItem(Widget menu, const char* name, const char* label) {
    XmString text = XmStringCreateLocalized(const_cast<char*>(label));
    Widget item =
        XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, menu, XmNlabelString, text, nullptr);
    XmStringFree(text);
    return item;
}

// The pane comes first because the cascade button needs its id for XmNsubMenuId. It is left
// unmanaged, since Motif posts it when the cascade button is used. The pane is returned, not the
// button, as it is the parent that MenuItem expects.
Widget Menu(Widget bar, const char* name, const char* label, char mnemonic) {
    Widget pulldown = XmCreatePulldownMenu(bar, const_cast<char*>(name), nullptr, 0);
    XmString text = XmStringCreateLocalized(const_cast<char*>(label));
    XtVaCreateManagedWidget(name, xmCascadeButtonWidgetClass, bar, XmNlabelString, text,
                            XmNsubMenuId, pulldown, XmNmnemonic, mnemonic, nullptr);
    XmStringFree(text);
    return pulldown;
}

// Label widgets take compound strings and keep a copy of their own, so the one built here is freed
// after the call.
void SetLabel(Widget label, const std::string& text) {
    XmString s = XmStringCreateLocalized(const_cast<char*>(text.c_str()));
    XtVaSetValues(label, XmNlabelString, s, nullptr);
    XmStringFree(s);
}

}  // namespace

// Masking each channel to eight bits holds it to two digits, so the text is always seven
// characters: (250, 130, 125) gives "#FA827D".
std::string HexOf(const NColorTypes::sRGBCOLOR& color) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", color.red & 0xFF, color.green & 0xFF,
                  color.blue & 0xFF);
    return text;
}

// Accepts blanks around the text and one leading '#', then exactly six hex digits in either case.
// The color is written only on success, so a caller's value survives a rejected input.
bool ParseHexColor(const std::string& input, NColorTypes::sRGBCOLOR& color) {
    std::string text = input;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    // For empty or all-blank text, start equals the size here. substr allows that and yields an
    // empty string, which the length test below rejects.
    text = text.substr(start);
    if (!text.empty() && text[0] == '#') text = text.substr(1);
    // The digits are checked before strtoul because that function is more lenient: "0x1234" and
    // "+12345" also have six characters, and it would accept both.
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 16);
    // For "FA827D" the shifts give 0xFA, 0x82 and 0x7D, that is 250, 130 and 125.
    color(static_cast<short>((value >> 16) & 0xFF), static_cast<short>((value >> 8) & 0xFF),
          static_cast<short>(value & 0xFF));
    return true;
}

// Builds the whole widget tree, but leaves realizing the shell to the caller. The plug-in and the
// host are held by reference and must outlive the window. The callbacks carry its address, so it
// must neither move nor go away while the widgets can still fire.
DemoWindow::DemoWindow(Widget appShell, Plugin& plugin, PluginHost& host)
    : shell_(appShell), plugin_(plugin), host_(host) {
    Widget main = XmCreateMainWindow(shell_, const_cast<char*>("main"), nullptr, 0);

    //----- menu bar
    Widget bar = XmCreateMenuBar(main, const_cast<char*>("menuBar"), nullptr, 0);
    Widget file = Menu(bar, "fileMenu", "File", 'F');
    Widget quit = MenuItem(file, "quit", "Quit");
    // onQuit is looked up at the moment of the click, so it may be assigned after construction.
    // The test matters because calling an empty std::function throws.
    XtAddCallback(
        quit, XmNactivateCallback,
        [](Widget, XtPointer self, XtPointer) {
            auto* w = static_cast<DemoWindow*>(self);
            if (w->onQuit) w->onQuit();
        },
        this);
    Widget tools = Menu(bar, "toolsMenu", "Tools", 'T');
    OnActivate(MenuItem(tools, "pickColor", "Pick Color..."), this, &DemoWindow::PickColorAction);
    OnActivate(MenuItem(tools, "nextColor", "Next Color"), this, &DemoWindow::NextColor);
    Widget help = Menu(bar, "helpMenu", "Help", 'H');
    OnActivate(MenuItem(help, "about", "About"), this, &DemoWindow::About);
    XtManageChild(bar);

    //----- work area: well, nearest-color field, status line
    Widget form = XtVaCreateWidget("work", xmFormWidgetClass, main, XmNhorizontalSpacing, 8,
                                   XmNverticalSpacing, 8, nullptr);
    Widget frame = XtVaCreateManagedWidget("wellFrame", xmFrameWidgetClass, form, XmNtopAttachment,
                                           XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                                           XmNshadowType, XmSHADOW_IN, nullptr);
    // With XmNrecomputeSize off, the well keeps its 64 by 48 size although its label is a single
    // blank.
    well_ = XtVaCreateManagedWidget("well", xmLabelWidgetClass, frame, XmNwidth, 64, XmNheight, 48,
                                    XmNrecomputeSize, False, nullptr);
    SetLabel(well_, " ");
    wellLabel_ = XtVaCreateManagedWidget(
        "wellLabel", xmLabelWidgetClass, form, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
        XmATTACH_WIDGET, XmNleftWidget, frame, XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
    SetLabel(wellLabel_, "No color picked yet: Tools > Pick Color...");

    Widget prompt = XtVaCreateManagedWidget("nearestPrompt", xmLabelWidgetClass, form,
                                            XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, frame,
                                            XmNleftAttachment, XmATTACH_FORM, nullptr);
    SetLabel(prompt, "Nearest palette color of:");
    nearestField_ = XtVaCreateManagedWidget("nearestField", xmTextFieldWidgetClass, form,
                                            XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, frame,
                                            XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
                                            prompt, XmNcolumns, 8, XmNvalue, "#FA827D", nullptr);
    // Enter in the field fires this callback. XmTextFieldGetString returns a copy that the caller
    // must release with XtFree. ShowNearest works on a std::string made from it, so nothing refers
    // to the copy afterwards.
    XtAddCallback(
        nearestField_, XmNactivateCallback,
        [](Widget w, XtPointer self, XtPointer) {
            char* value = XmTextFieldGetString(w);
            static_cast<DemoWindow*>(self)->ShowNearest(value != nullptr ? value : "");
            XtFree(value);
        },
        this);
    nearestSwatch_ = XtVaCreateManagedWidget(
        "nearestSwatch", xmLabelWidgetClass, form, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
        frame, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, nearestField_, nullptr);
    SetLabel(nearestSwatch_, " ");
    // Attached on both sides, so the result text gets whatever width the prompt, field and swatch
    // leave over.
    nearestLabel_ = XtVaCreateManagedWidget(
        "nearestLabel", xmLabelWidgetClass, form, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
        frame, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, nearestSwatch_,
        XmNrightAttachment, XmATTACH_FORM, XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
    SetLabel(nearestLabel_, "type #RRGGBB and press Enter");

    status_ = XtVaCreateManagedWidget(
        "status", xmLabelWidgetClass, form, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
        nearestField_, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
        XmNbottomAttachment, XmATTACH_FORM, XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
    SetLabel(status_, plugin_.projectVersion != nullptr ? plugin_.projectVersion() : "");
    XtManageChild(form);

    // The three null arguments are the command area and the two scroll bars, which this window
    // does without.
    XmMainWindowSetAreas(main, bar, nullptr, nullptr, nullptr, form);
    XtManageChild(main);
}

// OnActivate accepts only members returning void, so this wrapper drops the result of PickColor,
// which has already put any failure on the status line.
void DemoWindow::PickColorAction() {
    PickColor();
}

// Looks the service up anew at each call and hands it this window as the callback object, so picks
// arrive later through OnColorPicked. True therefore means that the launch succeeded, not that a
// color was chosen.
bool DemoWindow::PickColor() {
    // The cast is unchecked: whatever is registered under this name must really be an
    // IKivColorSrvc.
    auto* service = static_cast<NKivExtColorSrvc::IKivColorSrvc*>(
        host_.Lookup(NKivExtColorSrvc::kColorPickerServiceName));
    if (service == nullptr) {
        ShowStatus("The color picker service is not registered.", true);
        return false;
    }
    const int result = service->LaunchColorPicker(this);
    if (result != 0) {
        // Service codes are in the service's record, dialog codes in the module's.
        const bool serviceCode = result == NKivExtColorSrvc::kErrNoDialog ||
                                 result == NKivExtColorSrvc::kErrNoMenuService;
        ShowStatus(std::string("Cannot show the color picker: ") +
                       (serviceCode ? service->GetErrMsg() : plugin_.lastErrorMsg()),
                   true);
        return false;
    }
    return true;
}

void DemoWindow::NextColor() {
    // Left as it is while the dialog has no buttons.
    NSimpleColorDlg::uCOLOR color{0, 0, 0, XmUNSPECIFIED_PIXMAP};
    plugin_.dialogInstance()->GetNextColor(color);
    // The unspecified pixmap set above serves as a marker. If it is still there, no color was
    // delivered, and showing the zeros in the struct would pass black off as a palette color.
    if (color.pixmap == XmUNSPECIFIED_PIXMAP) {
        ShowStatus(std::string("No palette: ") + plugin_.lastErrorMsg(), true);
        return;
    }
    NColorTypes::sRGBCOLOR rgb;
    rgb(color.red, color.green, color.blue);
    ShowColor(rgb, "next");
}

// Runs for Enter in the field and also directly from the headless session. A failure goes to the
// status line and returns before the swatch or its label changes, so the previous answer stays
// visible.
bool DemoWindow::ShowNearest(const std::string& text) {
    NColorTypes::sRGBCOLOR typed;
    if (!ParseHexColor(text, typed)) {
        ShowStatus("Not a color: \"" + text + "\" (expected #RRGGBB)", true);
        return false;
    }
    // GetColorPixmap overwrites this struct with the match, which is why the typed color is kept
    // apart for the "typed -> nearest" text.
    NSimpleColorDlg::uCOLOR color{typed.red, typed.green, typed.blue, 0};
    const int status = plugin_.dialogInstance()->GetColorPixmap(color);
    if (status != 0) {
        ShowStatus(std::string("No palette: ") + plugin_.lastErrorMsg(), true);
        return false;
    }
    NColorTypes::sRGBCOLOR nearest;
    nearest(color.red, color.green, color.blue);
    // The swatch pixmap is borrowed from the plug-in's button.
    XtVaSetValues(nearestSwatch_, XmNlabelType, XmPIXMAP, XmNlabelPixmap, color.pixmap, nullptr);
    char line[96];
    std::snprintf(line, sizeof line, "%s -> %s (%d, %d, %d)", HexOf(typed).c_str(),
                  HexOf(nearest).c_str(), nearest.red, nearest.green, nearest.blue);
    SetLabel(nearestLabel_, line);
    std::printf("nearest %s %d %d %d %s\n", HexOf(typed).c_str(), nearest.red, nearest.green,
                nearest.blue, HexOf(nearest).c_str());
    // Output to a pipe or file is block buffered, so without the flush a reading process would see
    // the line late.
    std::fflush(stdout);
    return true;
}

// The box is created on first use and kept in a function static, so it is shared by every
// DemoWindow and parented to the shell of the one that first asked. Later calls renew the message
// and manage the box again.
void DemoWindow::About() {
    static Widget box = nullptr;
    if (box == nullptr) {
        box = XmCreateInformationDialog(shell_, const_cast<char*>("about"), nullptr, 0);
        XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON));
        XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON));
        // The title belongs to the dialog shell that Motif creates around the message box, hence
        // XtParent.
        XtVaSetValues(XtParent(box), XtNtitle, "About kivcolor-demo", nullptr);
    }
    std::string text =
        std::string("kivcolor-demo, a host for libkivcolorsrvc\n\n") + plugin_.projectVersion();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // XmStringCreateLtoR turns each newline into a separator, which this text of several lines
    // needs. Trailing newlines were trimmed so that the box does not end in blank lines.
    XmString s = XmStringCreateLtoR(const_cast<char*>(text.c_str()),
                                    const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
    XtVaSetValues(box, XmNmessageString, s, nullptr);
    XmStringFree(s);
    XtManageChild(box);
}

// The counter rises only for picks from the service, as NextColor calls ShowColor directly. The
// headless session watches it to learn that a click got through.
void DemoWindow::OnColorPicked(const NColorTypes::sRGBCOLOR& color) {
    ++picks_;
    ShowColor(color, "picked");
}

// The common end of picks and Next Color. The word in `what` opens both the label and the line on
// stdout, which tells the two apart.
void DemoWindow::ShowColor(const NColorTypes::sRGBCOLOR& color, const char* what) {
    Display* dpy = XtDisplay(shell_);
    XColor xc;
    // X channels have 16 bits. Multiplying by 257 repeats the byte, so 255 becomes 65535 and 130
    // (0x82) becomes 33410 (0x8282), and full intensity stays full.
    xc.red = static_cast<unsigned short>((color.red & 0xFF) * 257);
    xc.green = static_cast<unsigned short>((color.green & 0xFF) * 257);
    xc.blue = static_cast<unsigned short>((color.blue & 0xFF) * 257);
    xc.flags = DoRed | DoGreen | DoBlue;
    // If no color cell can be had, the well keeps its old background while the text and the
    // printed line still report the new color.
    if (XAllocColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), &xc))
        XtVaSetValues(well_, XmNbackground, xc.pixel, nullptr);
    char line[96];
    std::snprintf(line, sizeof line, "%s: %s  (%d, %d, %d)", what, HexOf(color).c_str(), color.red,
                  color.green, color.blue);
    SetLabel(wellLabel_, line);
    std::printf("%s %d %d %d %s\n", what, color.red, color.green, color.blue, HexOf(color).c_str());
    std::fflush(stdout);
}

void DemoWindow::ShowStatus(const std::string& text, bool error) {
    SetLabel(status_, text);
    if (error) std::fprintf(stderr, "kivcolor-demo: %s\n", text.c_str());
}

}  // namespace kivhost
