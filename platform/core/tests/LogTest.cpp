/*
 * Checks that a log capture keeps messages exactly as written, in order and with their level. Each
 * test creates a capture on the stack, logs through the free functions and queries the capture,
 * whose scope decides what it sees.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include "platform/core/LogCapture.h"

namespace Lumo::Log {
namespace {

TEST(LogCaptureTest, RecordsEveryLevelVerbatimInOrder) {
    LogCapture log;
    Info("loaded {0} of {1}");  // braces are text, never a format pattern
    Warning("  padded  ");
    Error("line one\nline two");

    EXPECT_EQ(log.Entries(), (std::vector<Entry>{
                                 {Level::Info, "loaded {0} of {1}"},
                                 {Level::Warning, "  padded  "},
                                 {Level::Error, "line one\nline two"},
                             }));
    EXPECT_EQ(log.Messages(Level::Warning), (std::vector<std::string>{"  padded  "}));
    EXPECT_TRUE(log.Contains(Level::Error, "line one\nline two"));
    EXPECT_FALSE(log.Contains(Level::Info, "line one\nline two"));
    // Without a level the search covers all levels, but it compares whole messages: "line one" is
    // just a part of the error's text.
    EXPECT_FALSE(log.Contains("line one"));
}

TEST(LogCaptureTest, CountsRepeatsAndClearForgetsThem) {
    LogCapture log;
    Info("again");
    Error("again");
    // One Info and one Error with the same text count together, since Count is given no level.
    EXPECT_EQ(log.Count("again"), 2u);

    log.Clear();
    EXPECT_TRUE(log.Entries().empty());
    Info("after");
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"after"}));
}

TEST(LogCaptureTest, CapturesSeeEverythingWhileAliveAndStopWhenGone) {
    LogCapture outer;
    {
        LogCapture inner;
        SetConsoleEnabled(false);  // the console level never filters a capture
        Info("both");
        SetConsoleEnabled(true);
        EXPECT_EQ(inner.Messages(), (std::vector<std::string>{"both"}));
    }
    // The inner capture ended with its block, so this message reaches the outer one alone.
    Info("outer only");
    EXPECT_EQ(outer.Messages(), (std::vector<std::string>{"both", "outer only"}));
}

}  // namespace
}  // namespace Lumo::Log
