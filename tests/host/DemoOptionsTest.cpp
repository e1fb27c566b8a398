// The demo's options come from one table, which drives parsing and --help;
// the manual page and the README's options paragraph name exactly its
// options.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "tests/support/ScratchDir.h"
#include "host/app/DemoOptions.h"

namespace {

// The expected side of each test. As a set it ignores the table's order, and an option the text
// names twice still compares equal.
std::set<std::string> TableOptions() {
    std::set<std::string> names;
    for (std::size_t i = 0; i < kivhost::kDemoOptionCount; ++i)
        names.insert(kivhost::kDemoOptions[i].name);
    return names;
}

// Every "--name" in `text`, written with `dash` for each '-'.
std::set<std::string> Mentioned(const std::string& text, const std::string& dash) {
    std::set<std::string> names;
    // The dash becomes part of a pattern, so its metacharacters are escaped first: the two
    // characters \- become \\-, which matches a literal backslash and hyphen.
    const std::string d = std::regex_replace(dash, std::regex(R"([\\^$.|?*+()\[\]{}])"), R"(\$&)");
    const std::regex option(d + d + "([a-z]+(?:" + d + "[a-z]+)*)");
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
        names.insert("--" + std::regex_replace((*it)[1].str(), std::regex(d), "-"));
    return names;
}

TEST(DemoOptions, TheManualPageNamesTheTablesOptions) {
    const std::string page = kivtest::Slurp(KIV_DEMO_MANUAL);
    ASSERT_FALSE(page.empty());
    // A page without the heading gives npos here, and substr then throws, which fails the test.
    const auto options = page.substr(page.find(".SH OPTIONS"));
    // Searching from 1 skips the section's own .SH, so the cut falls at the next heading.
    EXPECT_EQ(Mentioned(options.substr(0, options.find(".SH", 1)), "\\-"), TableOptions());
}

TEST(DemoOptions, TheReadmeNamesTheTablesOptions) {
    const std::string readme = kivtest::Slurp(KIV_README);
    const std::size_t at = readme.find("- **Options.**");
    ASSERT_NE(at, std::string::npos);
    // For the last bullet find gives npos; npos - at still exceeds what is left, so substr takes
    // the rest.
    const std::string paragraph = readme.substr(at, readme.find("\n- **", at + 1) - at);
    EXPECT_EQ(Mentioned(paragraph, "-"), TableOptions());
}

TEST(DemoOptions, HelpListsEveryOption) {
    const std::string usage = kivhost::DemoUsage();
    for (const std::string& name : TableOptions())
        EXPECT_NE(usage.find("\n  " + name), std::string::npos) << name;
}

}  // namespace
