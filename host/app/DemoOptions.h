// The demo's own command-line options. They are taken out of argv before Xt
// sees it, so that every standard Xt option (-display, -geometry, -xrm,
// -name, -bg, -fn, -iconic, ...) reaches XtOpenApplication.
#ifndef KIV_HOST_DEMOOPTIONS_H
#define KIV_HOST_DEMOOPTIONS_H

#include <cstddef>
#include <string>

namespace kivhost {

// What the headless session does besides its script.
struct SessionOptions {
    std::string screenshot;   // where the PNG goes
    bool moveDialog = false;  // move and resize the dialog before quitting
    int moveX = 0, moveY = 0, moveWidth = 0, moveHeight = 0;
};

struct DemoOptions {
    std::string plugin;    // empty: the installed or adjacent plug-in
    std::string defaults;  // empty: the user's file, or a private one headless
    bool headless = false;
    bool help = false;
    bool version = false;
    SessionOptions session;
};

// One of the demo's own options: the table drives parsing and --help, and
// the tests check that the manual page and the README name the same ones.
struct DemoOption {
    const char* name;   // "--plugin"
    const char* value;  // what follows it ("PATH"), or null for a flag
    bool needsValue;    // an empty value is refused
    const char* help;   // --help's text; lines after the first are indented
    bool (*apply)(DemoOptions& options, const std::string& value, std::string& error);
};
extern const DemoOption kDemoOptions[];
extern const std::size_t kDemoOptionCount;

enum class OptionsResult { kRun, kHelp, kVersion, kError };

// Takes the demo's options out of argv (argc shrinks), leaving the rest for
// Xt. kError with `error` naming the option that is unknown or lacks its
// value.
OptionsResult TakeDemoOptions(int& argc, char** argv, DemoOptions& options, std::string& error);

// The --help text.
std::string DemoUsage();

}  // namespace kivhost

#endif  // KIV_HOST_DEMOOPTIONS_H
