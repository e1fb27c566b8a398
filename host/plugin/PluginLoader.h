// Loads the color picker plug-in the way a host does: dlopen by path, then
// the entry point and the few other exported names the demo uses.
#ifndef KIV_HOST_PLUGINLOADER_H
#define KIV_HOST_PLUGINLOADER_H

#include <string>

#include <X11/Intrinsic.h>

#include <kivcolorsrvc/ColorTypes.h>

#include "host/plugin/TrialLoad.h"

namespace kivhost {

struct Plugin {
    void* handle = nullptr;
    int (*initKivPlugin)(const char*, void*, void*) = nullptr;
    const char* (*projectVersion)() = nullptr;
    const char* (*lastErrorMsg)() = nullptr;
    NSimpleColorDlg::IColorDlg* (*dialogInstance)() = nullptr;
    Widget* paletteForm = nullptr;  // the exported widget variables
    Widget* shell = nullptr;
};

// The plug-in this program uses unless told otherwise: the one beside it (a
// build tree), else the one installed with it (by the same relative path
// from the program's directory as at install time, so that a relocated
// install, e.g. unpacked under another root, still finds its own).
std::string DefaultPluginPath();

// Loads `path`; false with a message for the user in `error` when the file
// is missing, cannot be loaded, or is not this plug-in. The open and a trial
// load in a child (TrialLoad.h) come first, each within `limits`; a quit
// signal noted meanwhile stops the load with `interrupted` set.
bool LoadPlugin(const std::string& path, Plugin& plugin, std::string& error,
                const LoadLimits& limits = LoadLimits(), bool* interrupted = nullptr);

// Unloads the plug-in: its static objects go, and the dialog geometry is
// saved through the host's SetXdefaultsWidgetDimension.
void UnloadPlugin(Plugin& plugin);

}  // namespace kivhost

#endif  // KIV_HOST_PLUGINLOADER_H
