// The demo host's main window: a menu bar (File, Tools, Help at the right),
// a color well with the last picked color, a field that snaps a typed color
// to the nearest palette swatch, and a status line. Every label, mnemonic
// and accelerator comes from the resources (resources/KivcolorDemo.ad); the
// widget names below are their resource names.
#ifndef KIV_HOST_DEMOWINDOW_H
#define KIV_HOST_DEMOWINDOW_H

#include <string>
#include <vector>

#include <X11/Intrinsic.h>

#include <kivcolorsrvc/ColorTypes.h>
#include <kivcolorsrvc/KivColorSrvc.h>

#include "host/plugin/HostServices.h"
#include "host/plugin/PluginLoader.h"

namespace kivhost {

class DemoWindow : public NKivExtColorSrvc::IColorPickerCb {
  public:
    // `quit` runs for File > Quit.
    DemoWindow(Widget appShell, Plugin& plugin, PluginHost& host, void (*quit)());
    DemoWindow(const DemoWindow&) = delete;
    DemoWindow& operator=(const DemoWindow&) = delete;

    // Tools > Pick Color...: launches the picker service with this window
    // as its client. False when the service reported a failure.
    bool PickColor();
    // Tools > Next Color.
    void NextColor();
    // The nearest-color field: any color XParseColor knows (a name, #RGB,
    // #RRGGBB, rgb:r/g/b), shown with the nearest swatch.
    bool ShowNearest(const std::string& text);
    // Help > About.
    void About();

    // Every pick from the service: updates the well and prints it.
    void OnColorPicked(const NColorTypes::sRGBCOLOR& color) override;

    Widget NearestField() const { return nearestField_; }
    Widget StatusLine() const { return status_; }
    int Picks() const { return picks_; }

  private:
    //----- building, top-down
    void CreateMenuBar();
    Widget CreateMenu(const char* name);
    Widget CreateItem(Widget menu, const char* name, XtCallbackProc activate);
    void CreateWorkArea();

    //----- Xt callbacks: client data is the window
    static void QuitCb(Widget, XtPointer self, XtPointer);
    static void PickColorCb(Widget, XtPointer self, XtPointer);
    static void NextColorCb(Widget, XtPointer self, XtPointer);
    static void AboutCb(Widget, XtPointer self, XtPointer);
    static void NearestFieldCb(Widget, XtPointer self, XtPointer);

    // The menu's accelerators in the color dialog too, so that Ctrl+Q and
    // the others work while it has the focus.
    void ShareAccelerators(Widget dialogShell);
    static void MenuItemAction(Widget, XEvent*, String* params, Cardinal* count);

    void ShowColor(const NColorTypes::sRGBCOLOR& color, const char* what);
    // The status line: the latest outcome, an error or not.
    void ShowStatus(const std::string& text, bool error);

    Widget shell_;
    Plugin& plugin_;
    PluginHost& host_;
    void (*quit_)();

    Widget main_ = nullptr;
    Widget menuBar_ = nullptr;
    Widget helpCascade_ = nullptr;
    Widget work_ = nullptr;
    Widget wellFrame_ = nullptr;
    Widget well_ = nullptr;
    Widget wellLabel_ = nullptr;
    unsigned long wellPixel_ = 0;  // the cell the well shows, allocated for it
    bool hasWellPixel_ = false;
    Widget nearestPrompt_ = nullptr;
    Widget nearestField_ = nullptr;
    Widget nearestSwatch_ = nullptr;
    Widget nearestLabel_ = nullptr;
    Widget status_ = nullptr;
    std::vector<Widget> items_;  // the menu items, in menu order
    Widget aboutBox_ = nullptr;  // built on first use
    int picks_ = 0;
};

// "#FF8080"
std::string HexOf(const NColorTypes::sRGBCOLOR& color);

}  // namespace kivhost

#endif  // KIV_HOST_DEMOWINDOW_H
