/*
 * Checks how an event calls its listeners and how exceptions are turned into text. Most tests add
 * lambdas that append to a local vector, raise the event and compare the vector, so both the order
 * of calls and a missing call show up. Several listeners change the event or raise it again while
 * it is being raised, which pins down who still runs in that raise and who runs in the next. The
 * last tests let listeners throw and read the outcome from a log capture, a handler or the
 * description itself.
 */
#include "platform/core/Event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/LogCapture.h"

namespace Lumo {
namespace {

using Log::Level;
using Log::LogCapture;

TEST(EventTest, RaisePassesArgumentsToListenersInOrderOfAdding) {
    Event<int, const std::string&> event;
    std::vector<std::string> calls;
    event.Add([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    event.Add([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });

    event.Raise(7, "x");

    EXPECT_EQ(calls, (std::vector<std::string>{"a7x", "b7x"}));
}

TEST(EventTest, RemoveByTokenRemovesExactlyThatListener) {
    Event<> event;
    std::vector<int> calls;
    event.Add([&] { calls.push_back(1); });
    const ListenerToken second = event.Add([&] { calls.push_back(2); });
    event.Add([&] { calls.push_back(3); });

    event.Remove(second);
    event.Remove(second);  // a second removal and unknown tokens change nothing
    event.Remove(12345);
    event.Raise();

    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    EXPECT_EQ(event.ListenerCount(), 2u);

    event.RemoveAll();
    event.Raise();
    // Still the two entries of the first raise: after RemoveAll the second raise adds nothing.
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    EXPECT_TRUE(event.Empty());
}

TEST(EventTest, TokensOfIdenticalListenersStayDistinct) {
    Event<> event;
    int calls = 0;
    auto listener = [&] { ++calls; };
    // The same lambda is added twice, so only the token can tell the two entries apart. Removing
    // one must leave the other, which gives one call, not zero or two.
    const ListenerToken a = event.Add(listener);
    const ListenerToken b = event.Add(listener);
    EXPECT_NE(a, b);

    event.Remove(a);
    event.Raise();

    EXPECT_EQ(calls, 1);
}

TEST(EventTest, ListenerRemovedDuringRaiseIsSkipped) {
    Event<> event;
    std::vector<std::string> calls;
    // Declared before the first listener and captured by reference, because the real token exists
    // only once the second Add has returned.
    ListenerToken later = 0;
    event.Add([&] {
        calls.push_back("first");
        event.Remove(later);
    });
    later = event.Add([&] { calls.push_back("later"); });

    event.Raise();
    // The second raise shows that the removal lasts. The first listener then removes a token that
    // is already gone, which must do no harm.
    event.Raise();

    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));
    EXPECT_EQ(event.ListenerCount(), 1u);
}

TEST(EventTest, ListenerMayRemoveItselfAndEverythingDuringRaise) {
    Event<> event;
    std::vector<std::string> calls;
    ListenerToken self = 0;
    self = event.Add([&] {
        calls.push_back("self");
        event.Remove(self);
    });
    event.Add([&] {
        calls.push_back("clear");
        event.RemoveAll();
    });
    // Stands behind the listener that clears the event, so the first raise must skip it although
    // it was present when that raise began. The second raise finds no listeners at all.
    event.Add([&] { calls.push_back("never"); });

    event.Raise();
    event.Raise();

    EXPECT_EQ(calls, (std::vector<std::string>{"self", "clear"}));
    EXPECT_TRUE(event.Empty());
}

TEST(EventTest, ListenerAddedDuringRaiseRunsFromTheNextRaise) {
    Event<> event;
    std::vector<std::string> calls;
    bool added = false;
    event.Add([&] {
        calls.push_back("outer");
        // Without the flag every raise would add one more listener.
        if (!added) {
            added = true;
            event.Add([&] { calls.push_back("added"); });
        }
    });

    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"outer"}));

    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "outer", "added"}));
}

TEST(EventTest, RaiseInsideRaiseReachesEveryListener) {
    Event<int> event;
    std::vector<std::string> calls;
    ListenerToken second = 0;
    event.Add([&](int depth) {
        calls.push_back("a" + std::to_string(depth));
        // Only the outer raise, with depth 0, raises again, so the nesting ends after one level.
        if (depth == 0)
            event.Raise(1);
    });
    second = event.Add([&](int depth) {
        calls.push_back("b" + std::to_string(depth));
        // Removed in the inner raise; the outer raise must skip it as well.
        if (depth == 1)
            event.Remove(second);
    });

    // The outer raise logs a0, and its first listener starts the inner raise, which logs a1 and
    // b1. The second listener removes itself there, so back in the outer raise b0 never appears.
    event.Raise(0);

    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "b1"}));
    EXPECT_EQ(event.ListenerCount(), 1u);
}

TEST(EventTest, ThrowingListenerIsLoggedAndTheOthersStillRun) {
    // Created before the raise, since a capture records only what is logged while it is alive.
    LogCapture log;
    Event<> event;
    std::vector<std::string> calls;
    event.Add([&] { calls.push_back("before"); });
    event.Add([] { throw std::runtime_error("listener broke"); });
    // An int has no what() to read, so the log entry expected for it says "unknown exception".
    event.Add([] { throw 42; });
    event.Add([&] { calls.push_back("after"); });

    event.Raise();

    EXPECT_EQ(calls, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(log.Entries(), (std::vector<Log::Entry>{
                                 {Level::Error, "Exception in event listener: listener broke"},
                                 {Level::Error, "Exception in event listener: unknown exception"},
                             }));
}

TEST(EventTest, RaiseGuardedHandsEachExceptionToTheHandlerInsteadOfTheLog) {
    LogCapture log;
    Event<int> event;
    std::vector<std::string> calls;
    // The argument goes into the message, so "bad 5" below also proves that a throwing listener
    // received the raised value.
    event.Add([](int n) { throw std::invalid_argument("bad " + std::to_string(n)); });
    event.Add([&](int n) { calls.push_back("ran " + std::to_string(n)); });
    event.Add([](int) { throw std::out_of_range("far"); });

    std::vector<std::string> errors;
    // The handler comes first and the event's own arguments follow. It is called once for each of
    // the two throwing listeners, and the one between them still runs.
    event.RaiseGuarded([&](const std::exception& e) { errors.push_back(e.what()); }, 5);

    EXPECT_EQ(errors, (std::vector<std::string>{"bad 5", "far"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"ran 5"}));
    EXPECT_TRUE(log.Entries().empty());
}

TEST(EventTest, LoggedListenerErrorDescribesNestedExceptions) {
    LogCapture log;
    Event<> event;
    event.Add([] {
        try {
            throw std::runtime_error("socket closed");
        } catch (...) {
            // Called inside the catch block, where the socket error is the current exception and
            // so becomes the nested one. The log then joins both messages with a line break, the
            // outer one first.
            std::throw_with_nested(std::runtime_error("download failed"));
        }
    });

    event.Raise();

    EXPECT_EQ(log.Messages(Level::Error),
              (std::vector<std::string>{"Exception in event listener: download failed\nsocket closed"}));
}

// Runs fn and returns whatever it threw, or null if it threw nothing. The exception_ptr keeps the
// exception alive after the catch block ends, with its full type and anything nested in it.
std::exception_ptr Capture(const std::function<void()>& fn) {
    try {
        fn();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

TEST(DescribeExceptionTest, ListsEveryNestedMessageOutermostFirst) {
    struct Case {
        const char* name;
        std::function<void()> thrower;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"plain", [] { throw std::runtime_error("alone"); }, "alone"},
        {"two levels",
         [] {
             try {
                 throw std::runtime_error("inner");
             } catch (...) {
                 std::throw_with_nested(std::logic_error("outer"));
             }
         },
         "outer\ninner"},
        {"three levels",
         [] {
             // The nesting is built from the inside out: "deepest" is thrown first, gets wrapped
             // by "middle", and that pair by "top". The description lists them the other way
             // round.
             try {
                 try {
                     throw std::out_of_range("deepest");
                 } catch (...) {
                     std::throw_with_nested(std::runtime_error("middle"));
                 }
             } catch (...) {
                 std::throw_with_nested(std::runtime_error("top"));
             }
         },
         "top\nmiddle\ndeepest"},
        {"nested non-standard",
         [] {
             try {
                 // Only the inner value is not a std::exception. The wrapper is one, so the catch
                 // in the loop below still receives it.
                 throw 7;
             } catch (...) {
                 std::throw_with_nested(std::runtime_error("wrapper"));
             }
         },
         "wrapper\nunknown exception"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::exception_ptr error = Capture(c.thrower);
        // Ends the test here on null, because rethrowing a null exception_ptr is undefined
        // behaviour.
        ASSERT_TRUE(error);
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            // The exception is caught by reference; a copy as plain std::exception would lose the
            // nested part that the description walks through.
            EXPECT_EQ(DescribeException(e), c.expected);
        }
    }
}

}  // namespace
}  // namespace Lumo
