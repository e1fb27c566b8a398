// The demo's table of Xt's value-taking options against Xt's own parse:
// each option with a value sets the same resource to the same value with the
// table as without it, and each one without its value is left in argv, which
// is what the demo's "needs a value" message reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <X11/Intrinsic.h>

#include "host/app/XtValueOptions.h"
#include "xsession/XvfbServer.h"

namespace {

struct Parsed {
    bool opened = false;
    std::vector<std::string> left;  // argv after Xt, program name first
    std::string value;              // of the resource the option sets
};

// Opens the display with `args` on the command line, with the demo's table
// or none, and reads the resource `tail` (".background") of the application.
Parsed Parse(const std::vector<std::string>& args, bool withTable, const std::string& tail) {
    std::vector<std::string> storage = {"kivcolor-demo"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : storage) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    int argc = static_cast<int>(storage.size());
    XtAppContext app = XtCreateApplicationContext();
    Display* dpy = XtOpenDisplay(app, nullptr, nullptr, "KivcolorDemo",
                                 withTable ? kivhost::kXtValueOptions : nullptr,
                                 withTable ? kivhost::kXtValueOptionCount : 0, &argc, argv.data());
    Parsed parsed;
    parsed.opened = dpy != nullptr;
    for (int i = 0; i < argc; ++i) parsed.left.push_back(argv[i]);
    if (dpy != nullptr && !tail.empty()) {
        const char* name = nullptr;
        const char* klass = nullptr;
        XtGetApplicationNameAndClass(dpy, const_cast<char**>(&name), const_cast<char**>(&klass));
        const std::string resource = std::string(name) + tail;
        char* type = nullptr;
        XrmValue value = {0, nullptr};
        if (XrmGetResource(XtDatabase(dpy), resource.c_str(), resource.c_str(), &type, &value) &&
            value.addr != nullptr)
            parsed.value = value.addr;
    }
    XtDestroyApplicationContext(app);
    return parsed;
}

class XtValueOptions : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        display_ = server_.Start(error, "320x240x24");
        ASSERT_FALSE(display_.empty()) << error;
        setenv("DISPLAY", display_.c_str(), 1);
        XtToolkitInitialize();
    }
    static void TearDownTestSuite() { server_.Stop(); }

    static kivxsession::XvfbServer server_;
    static std::string display_;
};

kivxsession::XvfbServer XtValueOptions::server_;
std::string XtValueOptions::display_;

// A value each option can take without failing the open.
std::string ValueFor(const std::string& option, const std::string& display) {
    if (option == "-display") return display;
    if (option == "-xrm") return "*kivProbe: yes";
    if (option == "-geometry") return "10x10+1+1";
    if (option == "-selectionTimeout" || option == "-bw" || option == "-borderwidth") return "7";
    if (option == "-xnllanguage") return "C";
    return "probe";
}

// The resource the row's specifier names, below the application.
std::string TailOf(const XrmOptionDescRec& row) {
    if (row.specifier == nullptr) return ".kivProbe";  // what the -xrm value sets
    return std::string(".") + (row.specifier + 1);
}

TEST_F(XtValueOptions, EachRowSetsWhatXtsOwnRowSets) {
    for (Cardinal i = 0; i < kivhost::kXtValueOptionCount; ++i) {
        const XrmOptionDescRec& row = kivhost::kXtValueOptions[i];
        const std::string option = row.option;
        const std::string value = ValueFor(option, display_);
        const std::string tail = TailOf(row);
        const Parsed xt = Parse({option, value}, false, tail);
        const Parsed ours = Parse({option, value}, true, tail);
        ASSERT_TRUE(xt.opened && ours.opened) << option;
        EXPECT_EQ(ours.left, std::vector<std::string>{"kivcolor-demo"}) << option;
        EXPECT_EQ(xt.left, ours.left) << option;
        EXPECT_EQ(ours.value, option == "-xrm" ? "yes" : value) << option << " sets " << tail;
        EXPECT_EQ(xt.value, ours.value) << option << ": Xt's own row sets another resource";
    }
}

TEST_F(XtValueOptions, AnOptionWithoutItsValueIsLeftInArgv) {
    for (Cardinal i = 0; i < kivhost::kXtValueOptionCount; ++i) {
        const std::string option = kivhost::kXtValueOptions[i].option;
        if (option == "-display" || option == "-name") continue;  // read before the open
        const Parsed ours = Parse({option}, true, "");
        ASSERT_TRUE(ours.opened) << option;
        EXPECT_EQ(ours.left, (std::vector<std::string>{"kivcolor-demo", option}));
        EXPECT_TRUE(kivhost::XtOptionTakesValue(option));
    }
    EXPECT_FALSE(kivhost::XtOptionTakesValue("-iconic")) << "takes no value";
}

}  // namespace
