// The demo's own command-line options.
#include "host/app/DemoOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kivhost {

namespace {

// `arg` is "--name=VALUE", or "--name" with VALUE the next argument (`at`
// then moves past it). False when `arg` is not this option; `missing` when
// it is but has no value.
bool TakeValue(int argc, char** argv, int& at, const std::string& arg, const char* name,
               std::string& value, bool& missing) {
    const std::string option = name;
    // The comparison covers the name and its "=", so --plugins does not pass for --plugin. For
    // "--plugin=/p.so" the first 9 characters match and the value starts at index 9; "--plugin="
    // gives an empty value, which the caller judges.
    if (arg.compare(0, option.size() + 1, option + "=") == 0) {
        value = arg.substr(option.size() + 1);
        return true;
    }
    if (arg != option) return false;
    missing = at + 1 >= argc;
    // `at` is the caller's loop index: moving it here keeps the value from being read as an
    // argument of its own.
    if (!missing) value = argv[++at];
    return true;
}

// Reads one number and leaves `at` on the character after it; on failure `at` and `out` stay as
// they were. The limits must fit an int, or the cast would change the value.
bool ParseCoordinate(const char*& at, long low, long high, int& out) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would refuse
    // a good number.
    errno = 0;
    const long value = std::strtol(at, &end, 10);
    if (end == at || errno != 0 || value < low || value > high) return false;
    out = static_cast<int>(value);
    at = end;
    return true;
}

// X,Y,W,H within what X coordinates and sizes hold.
bool ParseMove(const std::string& text, SessionOptions& s) {
    const char* at = text.c_str();
    // Each && stops at the first failure, so nothing is read past the terminating null.
    // "10,20,300,200" passes; "10,20,0,200" fails at the width and "10,20,300,200x" at the last
    // test. Numbers read before a failure stay in `s`, so moveDialog tells whether they count.
    const bool ok = ParseCoordinate(at, -32768, 32767, s.moveX) && *at++ == ',' &&
                    ParseCoordinate(at, -32768, 32767, s.moveY) && *at++ == ',' &&
                    ParseCoordinate(at, 1, 65535, s.moveWidth) && *at++ == ',' &&
                    ParseCoordinate(at, 1, 65535, s.moveHeight) && *at == '\0';
    s.moveDialog = ok;
    return ok;
}

}  // namespace

namespace {

// What each option does to the options; false with `error` for a bad value.
bool SetPlugin(DemoOptions& o, const std::string& v, std::string&) {
    o.plugin = v;
    return true;
}
bool SetDefaults(DemoOptions& o, const std::string& v, std::string&) {
    o.defaults = v;
    return true;
}
bool SetHeadless(DemoOptions& o, const std::string&, std::string&) {
    o.headless = true;
    return true;
}
bool SetScreenshot(DemoOptions& o, const std::string& v, std::string&) {
    o.session.screenshot = v;
    return true;
}
bool SetMoveDialog(DemoOptions& o, const std::string& v, std::string& error) {
    if (ParseMove(v, o.session)) return true;
    error =
        "--move-dialog wants X,Y,W,H with X and Y from -32768 to 32767 and W and H from 1 to "
        "65535, not \"" +
        v + "\"";
    return false;
}
bool SetHelp(DemoOptions& o, const std::string&, std::string&) {
    o.help = true;
    return true;
}
bool SetVersion(DemoOptions& o, const std::string&, std::string&) {
    o.version = true;
    return true;
}

}  // namespace

// The order here is the order in --help. A null second column makes a flag. The setters run in
// argument order and overwrite, so an option given twice keeps its last value.
const DemoOption kDemoOptions[] = {
    {"--plugin", "PATH", true,
     "the plug-in to load (default: the one installed with\n"
     "this program, or the one beside it in a build tree)",
     SetPlugin},
    {"--defaults", "FILE", true,
     "the X resource file that keeps the dialog geometry\n"
     "(default: $XDG_CONFIG_HOME/vorbenix/Xdefaults; with\n"
     "--headless a private temporary file)",
     SetDefaults},
    {"--headless", nullptr, false, "run a scripted session on a private Xvfb server", SetHeadless},
    // An empty screenshot name is the documented "no screenshot".
    {"--screenshot", "FILE", false, "headless: write a PNG of the screen to FILE", SetScreenshot},
    {"--move-dialog", "X,Y,W,H", true, "headless: move and resize the dialog before quitting",
     SetMoveDialog},
    {"--help", nullptr, false, "print this text and exit", SetHelp},
    {"--version", nullptr, false, "print the program's and the plug-in's versions and exit",
     SetVersion},
};
// Counted here because the header declares the array without its size.
const std::size_t kDemoOptionCount = sizeof kDemoOptions / sizeof kDemoOptions[0];

std::string DemoUsage() {
    constexpr std::size_t kHelpColumn = 24;
    std::string text =
        "usage: kivcolor-demo [X toolkit options] [--plugin PATH] [--defaults FILE]\n"
        "                     [--headless [--screenshot FILE] [--move-dialog X,Y,W,H]]\n"
        "       kivcolor-demo --help | --version\n"
        "\n";
    for (const DemoOption& option : kDemoOptions) {
        std::string head = std::string("  ") + option.name;
        if (option.value != nullptr) head += std::string(" ") + option.value;
        // "  --plugin PATH" has 15 characters and gets 9 spaces to reach column 24. A head of 23
        // or more gets a single space, so name and help stay apart.
        head += head.size() < kHelpColumn - 1 ? std::string(kHelpColumn - head.size(), ' ') : " ";
        text += head;
        for (const char* c = option.help; *c != '\0'; ++c) {
            text += *c;
            if (*c == '\n') text += std::string(kHelpColumn, ' ');
        }
        text += '\n';
    }
    text +=
        "\n"
        "Standard X toolkit options such as -display, -geometry, -xrm, -name, -bg, -fn\n"
        "and -iconic work as in any X program.\n";
    return text;
}

// Every option is read before any acts: `--version --plugin P` reports P,
// and a mistake anywhere is reported rather than hidden behind --help.
OptionsResult TakeDemoOptions(int& argc, char** argv, DemoOptions& options, std::string& error) {
    // Slot 0, the program name, stays. `kept` does not pass `i`, so moving arguments down
    // overwrites only slots already read: "demo --headless -bg red" becomes "demo -bg red" with
    // argc 3.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.compare(0, 2, "--") != 0) {
            argv[kept++] = argv[i];  // Xt's, or unknown: Xt leaves those in argv
            continue;
        }
        const DemoOption* found = nullptr;
        std::string value;
        bool missing = false;
        for (const DemoOption& option : kDemoOptions) {
            // A flag has to match whole, so --headless=1 ends up as an unknown option.
            if (option.value == nullptr
                    ? arg == option.name
                    : TakeValue(argc, argv, i, arg, option.name, value, missing)) {
                found = &option;
                break;
            }
        }
        if (found == nullptr) {
            error = "unknown option: " + arg;
            return OptionsResult::kError;
        }
        // "--screenshot=" gets through with an empty value because its needsValue is false; a bare
        // --screenshot at the end of the line has no value at all and is refused.
        if (missing || (found->needsValue && value.empty())) {
            error = std::string("option ") + found->name + " needs a value";
            return OptionsResult::kError;
        }
        if (!found->apply(options, value, error)) return OptionsResult::kError;
    }
    // argv keeps its closing null after shrinking. The error returns above leave argc alone
    // although argv may already be partly moved down.
    argv[kept] = nullptr;
    argc = kept;
    // Help wins when both --help and --version are given.
    if (options.help) return OptionsResult::kHelp;
    if (options.version) return OptionsResult::kVersion;
    return OptionsResult::kRun;
}

}  // namespace kivhost
