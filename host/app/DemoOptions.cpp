// The demo's own command-line options.
#include "host/app/DemoOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kivhost {

const char kDemoUsage[] =
    "usage: kivcolor-demo [X toolkit options] [--plugin PATH] [--defaults FILE]\n"
    "                     [--headless [--screenshot FILE] [--move-dialog X,Y,W,H]]\n"
    "       kivcolor-demo --help | --version\n"
    "\n"
    "  --plugin PATH         the plug-in to load (default: the one installed with\n"
    "                        this program, or the one beside it in a build tree)\n"
    "  --defaults FILE       the X resource file that keeps the dialog geometry\n"
    "                        (default: $XDG_CONFIG_HOME/vorbenix/Xdefaults; with\n"
    "                        --headless a private temporary file)\n"
    "  --headless            run a scripted session on a private Xvfb server\n"
    "  --screenshot FILE     headless: write a PNG of the screen to FILE\n"
    "  --move-dialog X,Y,W,H headless: move and resize the dialog before quitting\n"
    "  --help                print this text and exit\n"
    "  --version             print the program's and the plug-in's versions and exit\n"
    "\n"
    "Standard X toolkit options such as -display, -geometry, -xrm, -name, -bg, -fn\n"
    "and -iconic work as in any X program.\n";

namespace {

// `arg` is "--name=VALUE", or "--name" with VALUE the next argument (`at`
// then moves past it). False when `arg` is not this option; `missing` when
// it is but has no value.
bool TakeValue(int argc, char** argv, int& at, const std::string& arg, const char* name,
               std::string& value, bool& missing) {
    const std::string option = name;
    if (arg.compare(0, option.size() + 1, option + "=") == 0) {
        value = arg.substr(option.size() + 1);
        return true;
    }
    if (arg != option) return false;
    missing = at + 1 >= argc;
    if (!missing) value = argv[++at];
    return true;
}

bool ParseCoordinate(const char*& at, long low, long high, int& out) {
    char* end = nullptr;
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
    const bool ok = ParseCoordinate(at, -32768, 32767, s.moveX) && *at++ == ',' &&
                    ParseCoordinate(at, -32768, 32767, s.moveY) && *at++ == ',' &&
                    ParseCoordinate(at, 1, 65535, s.moveWidth) && *at++ == ',' &&
                    ParseCoordinate(at, 1, 65535, s.moveHeight) && *at == '\0';
    s.moveDialog = ok;
    return ok;
}

}  // namespace

// Every option is read before any acts: `--version --plugin P` reports P,
// and a mistake anywhere is reported rather than hidden behind --help.
OptionsResult TakeDemoOptions(int& argc, char** argv, DemoOptions& options, std::string& error) {
    int kept = 1;
    bool help = false, version = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            help = true;
            continue;
        }
        if (arg == "--version") {
            version = true;
            continue;
        }
        if (arg == "--headless") {
            options.headless = true;
            continue;
        }
        if (arg.compare(0, 2, "--") != 0) {
            argv[kept++] = argv[i];  // Xt's, or unknown: Xt leaves those in argv
            continue;
        }
        std::string move;
        const struct {
            const char* name;
            std::string* target;
        } valued[] = {{"--plugin", &options.plugin},
                      {"--defaults", &options.defaults},
                      {"--screenshot", &options.session.screenshot},
                      {"--move-dialog", &move}};
        bool known = false, missing = false;
        for (const auto& option : valued) {
            if (!TakeValue(argc, argv, i, arg, option.name, *option.target, missing)) continue;
            // An empty screenshot name is the documented "no screenshot".
            if (missing ||
                (option.target->empty() && option.target != &options.session.screenshot)) {
                error = std::string("option ") + option.name + " needs a value";
                return OptionsResult::kError;
            }
            if (option.target == &move && !ParseMove(move, options.session)) {
                error =
                    "--move-dialog wants X,Y,W,H with X and Y from -32768 to 32767 and W and H "
                    "from 1 to 65535, not \"" +
                    move + "\"";
                return OptionsResult::kError;
            }
            known = true;
            break;
        }
        if (!known) {
            error = "unknown option: " + arg;
            return OptionsResult::kError;
        }
    }
    argv[kept] = nullptr;
    argc = kept;
    if (help) return OptionsResult::kHelp;
    if (version) return OptionsResult::kVersion;
    return OptionsResult::kRun;
}

}  // namespace kivhost
