// Which web addresses the game opens: a table of allowed and refused ones, and the engine's call that
// never hands a refused one to the system.
#include "platform/engine/engine.h"
#include "platform/engine/web_address.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the address rule on its own with a table, then the engine's call that applies it. Each
// row pairs an address with the verdict isAllowedWebAddress must give. The engine tests capture
// the log and set an opener that records or fails, or none at all, so they can tell apart three
// reasons for openUrl to return false: the rule refused, no opener is set, or the opener itself
// failed.
struct Case {
    std::string url;
    bool allowed;
};

class WebAddress : public ::testing::TestWithParam<Case> {};

TEST_P(WebAddress, Rule) {
    EXPECT_EQ(eng::isAllowedWebAddress(GetParam().url), GetParam().allowed) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WebAddress,
    ::testing::Values(Case{"https://example.org", true},
                      Case{"http://example.org/games?id=7&x=%20#top", true},
                      Case{"HTTPS://Example.org/Path", true}, Case{"https://user@example.org:8443/", true},
                      Case{"https://例え.jp/ページ", true}, Case{"", false}, Case{"example.org", false},
                      Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                      Case{"ftp://example.org", false}, Case{"mailto:someone@example.org", false},
                      Case{"https://", false}, Case{"https:///path", false}, Case{"https://:80/", false},
                      Case{"https:example.org", false}, Case{" https://example.org", false},
                      Case{"https://example.org/a b", false}, Case{"https://example.org/\nrm -rf", false},
                      Case{std::string("https://example.org/\0x", 22), false},
                      Case{"https://example.org/\x1b[31m", false}, Case{"https://example.org/\x7f", false},
                      Case{"https://example.org/\"onload", false}, Case{"https://example.org/`id`", false},
                      Case{"https://example.org/" + std::string(3000, 'a'), false}));

TEST(OpenUrl, OnlyAllowedAddressesReachTheSystem) {
    eng::Engine engine;
    std::vector<std::string> opened;
    engine.setUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    eng::log::Capture log;
    EXPECT_TRUE(engine.openUrl("https://example.org/boostrun"));
    EXPECT_FALSE(engine.openUrl("file:///home"));
    EXPECT_FALSE(engine.openUrl("https://example.org/\r\nx"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/boostrun"});
    EXPECT_EQ(log.count("web address refused"), 2u);
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find('\r'), std::string::npos) << "a refused address is not echoed";
}

TEST(OpenUrl, HeadlessOpensNothingAndSaysSo) {
    eng::Engine engine;
    eng::log::Capture log;
    // No opener was set, so even an allowed address gives false.
    EXPECT_FALSE(engine.openUrl("https://example.org"));
    EXPECT_TRUE(log.contains("not opened"));
}

TEST(OpenUrl, AFailingSystemIsReported) {
    eng::Engine engine;
    engine.setUrlOpener([](const std::string&) { return false; });
    eng::log::Capture log;
    EXPECT_FALSE(engine.openUrl("https://example.org"));
    EXPECT_TRUE(log.contains("could not be opened"));
}

} // namespace
