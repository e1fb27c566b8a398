// The demo host run as a program: the scripted headless session, geometry
// persistence across two runs, and the loading failures.
#include <gtest/gtest.h>

#include <cstddef>

#include <cstring>

#include <dirent.h>
#include <elf.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <functional>
#include <vector>

#include "tests/support/HungFileSystem.h"
#include "tests/support/ScratchDir.h"

namespace {

// The e_machine field of an ELF file (the same place in ELF32 and ELF64).
unsigned ElfMachineOf(const char* path) {
    const std::string header = kivtest::Slurp(path).substr(0, sizeof(Elf64_Ehdr));
    if (header.size() < sizeof(Elf64_Ehdr)) return EM_NONE;
    Elf64_Half machine = EM_NONE;
    std::memcpy(&machine, header.data() + offsetof(Elf64_Ehdr, e_machine), sizeof machine);
    return machine;
}

// The smallest header the demo's check reads: identification, type, machine.
std::string ElfHeader(unsigned machine, bool elf64) {
    std::string header(elf64 ? sizeof(Elf64_Ehdr) : sizeof(Elf32_Ehdr), '\0');
    header.replace(0, 7,
                   std::string("\x7f"
                               "ELF") +
                       (elf64 ? '\x02' : '\x01') + "\x01\x01");
    const Elf64_Half type = ET_DYN, m = static_cast<Elf64_Half>(machine);
    std::memcpy(&header[offsetof(Elf64_Ehdr, e_type)], &type, sizeof type);
    std::memcpy(&header[offsetof(Elf64_Ehdr, e_machine)], &m, sizeof m);
    return header;
}

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

using kivtest::Slurp;

class DemoHost : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(scratch.Path().empty());
        tmp = scratch.Path();
        defaults = tmp + "/Xdefaults";
    }

    // A headless run: the scripted session on the program's private Xvfb.
    RunResult Demo(const std::vector<std::string>& args, const std::string& env = "",
                   const std::string& streams = "") {
        std::vector<std::string> all{"--headless"};
        all.insert(all.end(), args.begin(), args.end());
        return Run(all, env, streams);
    }

    // The program as a user starts it, with no display in the environment.
    // `streams` are the shell's redirections, stdout and stderr to files by
    // default.
    RunResult Run(const std::vector<std::string>& args, const std::string& env = "",
                  const std::string& streams = "") {
        std::string command = "env -u DISPLAY " + env + " " KIV_DEMO_PATH;
        for (const std::string& a : args) command += " '" + a + "'";
        std::remove((tmp + "/out").c_str());
        std::remove((tmp + "/err").c_str());
        command += streams.empty() ? " >" + tmp + "/out 2>" + tmp + "/err" : streams;
        RunResult r;
        const int raw = std::system(command.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Slurp(tmp + "/out");
        r.err = Slurp(tmp + "/err");
        return r;
    }

    kivtest::ScratchDir scratch{"kivdemo"};
    std::string tmp;
    std::string defaults;
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(DemoHost, HeadlessSessionPicksAndWritesAScreenshot) {
    const std::string shot = tmp + "/shot.png";
    RunResult r = Demo({"--defaults", defaults, "--screenshot", shot});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Contains(r.out,
                         "picked 255 128 128 #FF8080\n"
                         "picked 60 179 113 #3CB371\n"
                         "picked 70 130 180 #4682B4\n"))
        << r.out;
    EXPECT_TRUE(Contains(r.out, "next 255 128 128 #FF8080\n")) << r.out;
    EXPECT_TRUE(Contains(r.out, "nearest #FA827D 255 128 128 #FF8080\n")) << r.out;
    EXPECT_TRUE(Contains(r.out, "tool tip shown\n")) << r.out;
    EXPECT_TRUE(Contains(r.out, "screenshot " + shot + "\n")) << r.out;
    EXPECT_EQ(r.err, "");
    const std::string png = Slurp(shot);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// Tool tips come from the resources, as the rest of the program's look does.
TEST_F(DemoHost, ToolTipsFollowTheResources) {
    RunResult r =
        Demo({"--defaults", defaults, "--screenshot", "", "-xrm", "*toolTipEnable: False"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Contains(r.out, "tool tip off\n")) << r.out;
}

TEST_F(DemoHost, DialogGeometryPersistsAcrossRunsAndKeepsOtherResources) {
    const std::string others = "other.app.background: red\n*keepMe: yes\nvorbenix.Other.x: 5\n";
    {
        std::ofstream f(defaults);
        f << others;
    }
    RunResult first =
        Demo({"--defaults", defaults, "--screenshot", "", "--move-dialog", "100,220,400,170"});
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    // The user's lines stay as they were; the dialog's own are appended.
    EXPECT_EQ(Slurp(defaults), others +
                                   "vorbenix.ColorDialog.x: 100\n"
                                   "vorbenix.ColorDialog.y: 220\n"
                                   "vorbenix.ColorDialog.width: 400\n"
                                   "vorbenix.ColorDialog.height: 170\n");

    RunResult second = Demo({"--defaults", defaults, "--screenshot", ""});
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_TRUE(Contains(second.out, "dialog geometry x=100 y=220 width=400 height=170\n"))
        << second.out;
    // No temporary file is left behind.
    EXPECT_TRUE(Contains(Slurp(defaults), "keepMe"));
    EXPECT_EQ(std::system(("test $(ls " + tmp + " | grep -c Xdefaults) -eq 1").c_str()), 0);
}

// Positions from a larger monitor and numbers beyond 16 bits come back on
// this 960x400 screen, whole.
TEST_F(DemoHost, ARestoredGeometryIsKeptOnTheScreen) {
    std::ofstream(defaults) << "vorbenix.ColorDialog.x: 40000\nvorbenix.ColorDialog.y: -500\n"
                               "vorbenix.ColorDialog.width: 65536\n"
                               "vorbenix.ColorDialog.height: 300\n";
    RunResult r = Demo({"--defaults", defaults, "--screenshot", ""});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Contains(r.out, "dialog geometry x=0 y=0 width=960 height=300\n")) << r.out;
}

// The screenshot is written as the defaults file is: through a temporary
// renamed over a regular file (a link of this user's is followed), and a
// path that is not a regular file is refused without blocking on it or
// removing it.
TEST_F(DemoHost, AScreenshotReplacesOnlyARegularFile) {
    const std::string fifo = tmp + "/fifo", file = tmp + "/old.png", link = tmp + "/link.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(file) << "old\n";
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    struct Case {
        std::string path;
        int status;
        const char* error;
    };
    const Case cases[] = {
        {"/dev/full", 1, "cannot write /dev/full: not a regular file"},
        {fifo, 1, "not a regular file"},
        {tmp, 1, "not a regular file"},
        {link, 0, ""},
    };
    for (const Case& c : cases) {
        RunResult r = Demo({"--defaults", defaults, "--screenshot", c.path});
        EXPECT_EQ(r.status, c.status) << c.path << ": " << r.err;
        EXPECT_TRUE(Contains(r.err, c.error)) << c.path << ": " << r.err;
    }
    struct stat st;
    EXPECT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device is still there";
    EXPECT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    EXPECT_EQ(Slurp(file).substr(0, 8), "\x89PNG\r\n\x1a\n") << "its target got the picture";
}

TEST_F(DemoHost, UnwritableDefaultsWarnOnceAndTheProgramGoesOn) {
    RunResult r = Demo({"--defaults", "/dev/null/vorbenix/Xdefaults", "--screenshot", ""});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "picked 70 130 180 #4682B4")) << r.out;
    int warnings = 0;
    for (std::size_t at = r.err.find("kivcolor-demo:"); at != std::string::npos;
         at = r.err.find("kivcolor-demo:", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 1) << r.err;
    EXPECT_TRUE(Contains(r.err, "/dev/null/vorbenix/Xdefaults")) << r.err;
}

// Machines to build refused plug-in headers for: never this program's own,
// whatever the package is built on.
struct Machine {
    unsigned machine;
    const char* name;
};
const Machine kKnown64[] = {{EM_X86_64, "x86-64"}, {EM_AARCH64, "AArch64"}};
const Machine kForeign64 =
    kKnown64[0].machine == ElfMachineOf("/proc/self/exe") ? kKnown64[1] : kKnown64[0];
const Machine kForeign32 = {EM_386, "i386"};

// This program's machine as the demo names it.
std::string Own() {
    const unsigned own = ElfMachineOf("/proc/self/exe");
    for (const Machine& m : kKnown64)
        if (m.machine == own) return m.name;
    return "machine " + std::to_string(own);
}

// A copy of a sound shared library with one program header field changed
// by `mutate`, as a damaged file has it.
std::string MutatedLibrary(const std::function<void(std::vector<Elf64_Phdr>&)>& mutate) {
    std::string file = kivtest::Slurp(KIV_NOT_A_PLUGIN_PATH);
    Elf64_Ehdr header;
    std::memcpy(&header, file.data(), sizeof header);
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    std::memcpy(segments.data(), file.data() + header.e_phoff,
                segments.size() * sizeof(Elf64_Phdr));
    mutate(segments);
    std::memcpy(&file[header.e_phoff], segments.data(), segments.size() * sizeof(Elf64_Phdr));
    return file;
}

Elf64_Phdr& First(std::vector<Elf64_Phdr>& segments, Elf64_Word type) {
    for (Elf64_Phdr& s : segments)
        if (s.p_type == type) return s;
    return segments.front();
}

// Header fields the dynamic loader trusts are checked before it sees them,
// and a file that passes every check but still kills the loader is caught
// by a trial load in a child: the program reports it and exits 1.
TEST_F(DemoHost, ADamagedPluginIsRefusedWithoutACrash) {
    struct Case {
        std::function<void(std::vector<Elf64_Phdr>&)> mutate;
        std::string message;
    };
    const Case cases[] = {
        {[](std::vector<Elf64_Phdr>& s) {
             First(s, PT_LOAD).p_offset = ~0ull - 1;  // offset + size wraps around
         },
         "a segment's extent overflows"},
        {[](std::vector<Elf64_Phdr>& s) {
             Elf64_Phdr& load = First(s, PT_LOAD);
             load.p_memsz = load.p_filesz - 1;
         },
         "larger in the file than in memory"},
        {[](std::vector<Elf64_Phdr>& s) { First(s, PT_DYNAMIC).p_vaddr += 1ull << 40; },
         "the dynamic segment is not loaded"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string plugin = tmp + "/damaged" + std::to_string(n++) + ".so";
        std::ofstream(plugin, std::ios::binary) << MutatedLibrary(c.mutate);
        RunResult r = Demo({"--plugin", plugin, "--screenshot", ""});
        EXPECT_EQ(r.status, 1) << c.message << ": " << r.err;
        EXPECT_TRUE(Contains(r.err, "cannot load plug-in " + plugin + ": ")) << r.err;
        EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
    }
    RunResult r = Demo({"--plugin", KIV_CRASHING_PLUGIN_PATH, "--screenshot", ""});
    EXPECT_EQ(r.status, 1) << r.err;
    // The signal's name: a segmentation fault, or the abort a sanitizer
    // makes of one.
    EXPECT_TRUE(Contains(r.err, "loading it ends a process with Segmentation fault") ||
                Contains(r.err, "loading it ends a process with Aborted"))
        << r.err;
}

// Plug-ins whose loading ends or holds the process that loads it: each is
// refused after its trial in a child, with what it does named; the demo's
// own lines are printed once; a quit signal ends the wait.
TEST_F(DemoHost, APluginThatExitsOrNeverReturnsIsRefused) {
    RunResult exits = Demo({"--plugin", KIV_EXITING_PLUGIN_PATH, "--screenshot", ""});
    EXPECT_EQ(exits.status, 1);
    EXPECT_TRUE(Contains(exits.err, "cannot load plug-in " KIV_EXITING_PLUGIN_PATH
                                    ": loading it exits the process (status 0)"))
        << exits.err;
    RunResult version = Run({"--version", "--plugin", KIV_EXITING_PLUGIN_PATH});
    EXPECT_EQ(version.status, 1);
    EXPECT_EQ(version.out.find("kivcolor-demo "), 0u) << version.out;
    EXPECT_EQ(version.out.find("kivcolor-demo ", 1), std::string::npos) << version.out;

    RunResult blocks = Demo({"--plugin", KIV_BLOCKING_PLUGIN_PATH, "--screenshot", ""});
    EXPECT_EQ(blocks.status, 1);
    EXPECT_TRUE(Contains(blocks.err, "loading it does not return within 10 s")) << blocks.err;
    // timeout(1) answers 124 when its TERM ended the program, 137 when it
    // had to kill it.
    RunResult quit =
        Demo({"--plugin", KIV_BLOCKING_PLUGIN_PATH, "--screenshot", ""}, "timeout -k 30 -s TERM 1");
    EXPECT_EQ(quit.status, 124) << quit.err;
}

// A private server that does not start is named with its cause as far as
// the demo can tell: no such program, or a limit the server inherited.
TEST_F(DemoHost, AServerThatDoesNotStartIsNamedWithItsCause) {
    RunResult missing = Demo({}, "KIV_XVFB=" + tmp + "/no/Xvfb");
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(Contains(missing.err, "cannot start Xvfb: cannot run " + tmp +
                                          "/no/Xvfb (is the xvfb package installed?)"))
        << missing.err;
    RunResult limited = Demo({}, "sh -c 'ulimit -n 8 && exec \"$0\" \"$@\"'");
    EXPECT_EQ(limited.status, 1);
    EXPECT_TRUE(Contains(limited.err,
                         "(the open-file limit, ulimit -n, is 8: too low for an X "
                         "server)"))
        << limited.err;
}

// A launcher may start the demo with standard descriptors closed: what it
// prints goes nowhere, and the session, the save and the exit are as ever.
TEST_F(DemoHost, ClosedStandardDescriptorsLeaveTheSessionWhole) {
    const std::string out = " >" + tmp + "/out", err = " 2>" + tmp + "/err";
    const std::string cases[] = {" <&-" + out + err, " >&-" + err, out + " 2>&-", " >&- 2>&-",
                                 " <&- >&- 2>&-"};
    for (const std::string& streams : cases) {
        std::remove(defaults.c_str());
        RunResult r =
            Demo({"--defaults", defaults, "--screenshot", ""}, "timeout -k 5 60", streams);
        EXPECT_EQ(r.status, 0) << streams << ": " << r.err;
        EXPECT_TRUE(Contains(Slurp(defaults), "vorbenix.ColorDialog.x: ")) << streams;
    }
}

TEST_F(DemoHost, LoadingFailuresExitWithStatusOne) {
    {
        std::ofstream f(tmp + "/text.so");
        f << "not a shared library\n";
    }
    struct Case {
        std::string plugin;
        std::string message;
    };
    // Files the dynamic loader must never see: a truncated copy (it would
    // fault mapping it) and libraries for other machines.
    {
        const std::string whole = Slurp(KIV_NOT_A_PLUGIN_PATH);
        std::ofstream(tmp + "/truncated.so", std::ios::binary) << whole.substr(0, 2000);
        std::ofstream(tmp + "/elf64.so", std::ios::binary) << ElfHeader(kForeign64.machine, true);
        std::ofstream(tmp + "/elf32.so", std::ios::binary) << ElfHeader(kForeign32.machine, false);
    }
    const Case cases[] = {
        {tmp + "/missing.so", "plug-in not found: " + tmp + "/missing.so"},
        {tmp + "/text.so", "cannot load plug-in " + tmp + "/text.so: not an ELF file"},
        {tmp + "/truncated.so",
         "cannot load plug-in " + tmp +
             "/truncated.so: truncated: 2000 bytes where its headers describe "},
        {tmp + "/elf64.so", "cannot load plug-in " + tmp + "/elf64.so: built for " +
                                kForeign64.name + " (ELF64); this program is " + Own() +
                                " (ELF64)"},
        {tmp + "/elf32.so", std::string("built for ") + kForeign32.name +
                                " (ELF32); this program is " + Own() + " (ELF64)"},
        {KIV_NOT_A_PLUGIN_PATH, "is not a kivcolorsrvc plug-in: "},
        {KIV_NOT_A_PLUGIN_PATH, "undefined symbol: InitKivPlugin"},
        // A bare name is a file in the current directory, never a library
        // looked for along the library path.
        {"libkivcolorsrvc.so", "plug-in not found: ./libkivcolorsrvc.so"},
        {tmp, "plug-in is not a regular file: " + tmp},
    };
    for (const Case& c : cases) {
        RunResult r = Demo({"--plugin", c.plugin});
        EXPECT_EQ(r.status, 1) << c.plugin;
        EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// The dialog's natural size, as the headless session reports it.
bool NaturalSize(const std::string& out, int& width, int& height) {
    const std::size_t at = out.find("dialog geometry ");
    int x = 0, y = 0;
    return at != std::string::npos &&
           std::sscanf(out.c_str() + at, "dialog geometry x=%d y=%d width=%d height=%d", &x, &y,
                       &width, &height) == 4;
}

TEST_F(DemoHost, ARestoredDialogIsNeverSmallerThanItsNaturalSize) {
    RunResult natural = Demo({"--defaults", tmp + "/fresh", "--screenshot", ""});
    int width = 0, height = 0;
    ASSERT_TRUE(NaturalSize(natural.out, width, height)) << natural.out << natural.err;

    // Shrunk by the user to a size that clips the swatches.
    RunResult shrunk =
        Demo({"--defaults", defaults, "--screenshot", "", "--move-dialog", "10,10,153,86"});
    ASSERT_EQ(shrunk.status, 0) << shrunk.err;
    RunResult again = Demo({"--defaults", defaults, "--screenshot", ""});
    int w = 0, h = 0;
    ASSERT_TRUE(NaturalSize(again.out, w, h)) << again.out << again.err;
    EXPECT_GE(w, width);
    EXPECT_GE(h, height);
}

TEST_F(DemoHost, OptionsFollowTheConventionsOfXPrograms) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;  // a part of standard output
        std::string err;  // a part of standard error
    };
    const Case cases[] = {
        {{"--help"}, 0, "usage: kivcolor-demo [X toolkit options]", ""},
        {{"--version"}, 0, "kivcolor-demo 1.0.0\n", ""},
        {{"--version"}, 0, "ColorDlg v1.17 (2009/03/19)", ""},
        {{"--bogus"}, 2, "", "kivcolor-demo: unknown option: --bogus\n"},
        {{"--plugin"}, 2, "", "option --plugin needs a value"},
        {{"--move-dialog=1,2,0,4", "--headless"}, 2, "", "--move-dialog wants X,Y,W,H"},
        {{"--move-dialog=40000,2,3,4", "--headless"}, 2, "", "--move-dialog wants X,Y,W,H"},
        {{"--move-dialog=1,2,3,70000", "--headless"}, 2, "", "--move-dialog wants X,Y,W,H"},
        {{"--plugin="}, 2, "", "option --plugin needs a value"},
        {{"--defaults", ""}, 2, "", "option --defaults needs a value"},
        // Every option is read before --version or --help acts.
        {{"--version", "--bogus"}, 2, "", "kivcolor-demo: unknown option: --bogus\n"},
        {{"--help", "--plugin"}, 2, "", "option --plugin needs a value"},
        {{"--version", "--plugin", "/nonexistent/p.so"},
         1,
         "",
         "plug-in not found: /nonexistent/p.so"},
        // Options Xt does not know are named once the display is open.
        {{"--headless", "-bogus"}, 2, "", "kivcolor-demo: unknown option: -bogus\n"},
        // An Xt option without its value is a usage error too, named as such.
        {{"--headless", "-xrm"}, 2, "", "kivcolor-demo: option -xrm needs a value\n"},
        // No display and no --headless: an X program cannot run.
        {{}, 1, "", "cannot open display \"\" (set DISPLAY, or run with --headless)"},
    };
    for (const Case& c : cases) {
        RunResult r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.size() << r.err;
        EXPECT_TRUE(Contains(r.out, c.out)) << r.out;
        EXPECT_TRUE(Contains(r.err, c.err)) << r.err;
        if (c.status == 0) {
            EXPECT_EQ(r.err, "");
        }
    }
}

// -xrm, -name, -bg, -fn and -geometry reach Xt; the field's resource names
// the color the session looks up, in any syntax XParseColor takes.
TEST_F(DemoHost, XtOptionsWorkAndTheColorFieldTakesWhatXParseColorTakes) {
    struct Case {
        std::string typed;
        std::string nearest;  // "nearest <typed as #RRGGBB> r g b #RRGGBB"
    };
    const Case cases[] = {
        {"red", "nearest #FF0000 220 20 60 #DC143C\n"},
        {"#F80", "nearest #F08000 255 111 40 #FF6F28\n"},
        {"rgb:fa/82/7d", "nearest #FA827D 255 128 128 #FF8080\n"},
        {"  #FA827D  ", "nearest #FA827D 255 128 128 #FF8080\n"},
    };
    for (const Case& c : cases) {
        RunResult r =
            Demo({"--defaults", defaults, "-xrm", "*nearestField.value: " + c.typed, "-name",
                  "otherName", "-bg", "grey80", "-fn", "fixed", "-geometry", "+30+30"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(Contains(r.out, c.nearest)) << c.typed << "\n" << r.out;
    }
}

// Under a file size limit smaller than the defaults file, the save fails
// with the one warning, leaves the file as it was and no temporary beside
// it, and the program ends normally (SIGXFSZ does not end it).
TEST_F(DemoHost, AFileSizeLimitIsAWarningNotADeath) {
    const std::string big = "! " + std::string(150 * 1024, 'x') + "\n";
    std::ofstream(defaults) << big;
    RunResult r = Run({"--headless", "--defaults", defaults, "--screenshot", ""},
                      "sh -c 'ulimit -f 100 && exec \"$0\" \"$@\"'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Contains(r.err, "File too large")) << r.err;
    EXPECT_EQ(Slurp(defaults), big);
    int entries = 0;
    if (DIR* d = opendir(tmp.c_str())) {
        while (const dirent* e = readdir(d)) entries += e->d_name[0] != '.' || e->d_name[1] == 'X';
        closedir(d);
    }
    EXPECT_EQ(entries, 3) << "Xdefaults, out and err only";
}

// A defaults file whose include lies on a file system that never answers:
// the demo starts, says so once, runs its session and exits as usual (the
// abandoned read does not hold the exit).
TEST_F(DemoHost, AnIncludeThatNeverAnswersDoesNotHoldTheDemo) {
    kivtest::HungFileSystem hung(tmp + "/hung");
    if (!hung.Mounted()) GTEST_SKIP() << "no FUSE mount here: " << hung.WhyNot();
    std::ofstream(defaults) << "#include \"hung/site.ad\"\nvorbenix.ColorDialog.x: 40\n";
    RunResult r = Demo({"--defaults", defaults, "--screenshot", ""});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Contains(r.err, "skipped: the file system did not answer within 3 s")) << r.err;
    EXPECT_TRUE(Contains(r.out, "picked ")) << r.out;
}

// A plug-in on a file system that never answers is refused once the wait
// for its open is over, and the demo exits; it does not wait in the kernel.
TEST_F(DemoHost, APluginThatNeverAnswersIsRefused) {
    kivtest::HungFileSystem hung(tmp + "/hung");
    if (!hung.Mounted()) GTEST_SKIP() << "no FUSE mount here: " << hung.WhyNot();
    RunResult r = Demo({"--plugin", tmp + "/hung/libkivcolorsrvc.so", "--screenshot", ""});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(Contains(r.err, "its file system did not answer within 10 s")) << r.err;
}

// A headless run keeps to its private files: nothing in the user's home,
// nothing left in the temporary directory, nothing in the current one.
TEST_F(DemoHost, HeadlessRunsTouchNoFileTheyWereNotAskedTo) {
    const std::string home = tmp + "/home", tmpdir = tmp + "/tmpdir", cwd = tmp + "/cwd";
    for (const std::string& d : {home, tmpdir, cwd}) ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
    RunResult r = Run({"--headless"}, "-u XDG_CONFIG_HOME HOME=" + home + " TMPDIR=" + tmpdir +
                                          " sh -c 'cd " + cwd + " && exec \"$0\" \"$@\"'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "picked 70 130 180 #4682B4")) << r.out;
    for (const std::string& d : {home, tmpdir, cwd})
        EXPECT_EQ(std::system(("test -z \"$(ls -A " + d + ")\"").c_str()), 0) << d;
}

}  // namespace
