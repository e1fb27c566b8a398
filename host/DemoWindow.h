// The demo host's main window: a menu bar (File, Tools, Help), a color well
// with the last picked color, and a field that snaps a typed #RRGGBB color
// to the nearest palette swatch.
#ifndef KIV_HOST_DEMOWINDOW_H
#define KIV_HOST_DEMOWINDOW_H

#include <functional>
#include <string>

#include <X11/Intrinsic.h>

#include <kivcolorsrvc/ColorTypes.h>
#include <kivcolorsrvc/KivColorSrvc.h>

#include "HostServices.h"
#include "PluginLoader.h"

namespace kivhost {

class DemoWindow : public NKivExtColorSrvc::IColorPickerCb {
  public:
    DemoWindow(Widget appShell, Plugin& plugin, PluginHost& host);

    // Tools > Pick Color...: launches the picker service with this window
    // as its client. False when the service reported a failure.
    bool PickColor();
    // Tools > Next Color.
    void NextColor();
    // The nearest-color field: parses #RRGGBB and shows the nearest swatch.
    bool ShowNearest(const std::string& text);
    // Help > About.
    void About();

    // Every pick from the service: updates the well and prints it.
    void OnColorPicked(const NColorTypes::sRGBCOLOR& color) override;

    Widget NearestField() const { return nearestField_; }
    Widget NearestSwatch() const { return nearestSwatch_; }
    Widget Well() const { return well_; }
    int Picks() const { return picks_; }

    // Runs when File > Quit (or the window manager's close) is chosen.
    std::function<void()> onQuit;

  private:
    void PickColorAction();
    void ShowColor(const NColorTypes::sRGBCOLOR& color, const char* what);
    void ShowStatus(const std::string& text, bool error);

    Widget shell_;
    Plugin& plugin_;
    PluginHost& host_;
    Widget well_ = nullptr;
    Widget wellLabel_ = nullptr;
    Widget nearestField_ = nullptr;
    Widget nearestSwatch_ = nullptr;
    Widget nearestLabel_ = nullptr;
    Widget status_ = nullptr;
    int picks_ = 0;
};

// "#FF8080"
std::string HexOf(const NColorTypes::sRGBCOLOR& color);
// Parses "#RRGGBB" (the '#' may be left out).
bool ParseHexColor(const std::string& text, NColorTypes::sRGBCOLOR& color);

}  // namespace kivhost

#endif  // KIV_HOST_DEMOWINDOW_H
