/*
 * Checks the JSON layer that reads and writes records through their Visit templates, where one
 * list of names and members serves both directions. The record types come first, from single-field
 * ones to nested lists, and the tests then write them, parse them back or feed them hand-made
 * text. Along the way they fix the exact output of both styles, how missing members and nulls are
 * treated, the wording of errors with the path to the member, and limits on size and range. Some
 * tests repeat or nest parses, or run them on several threads, to show that one parse does not
 * disturb another.
 */
#include "platform/io/Json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "platform/core/LogCapture.h"

namespace {

using Lumo::IO::JsonError;
using Lumo::IO::JsonStyle;
namespace Json = Lumo::IO::Json;

// Stored as its number. 70000 does not fit in 16 bits, so a round trip of Far shows that the full
// 32-bit value is kept.
enum class Shade : std::int32_t { Light = 0, Dark = 1, Far = 70000 };

// The defaults are neither zero nor empty, so a member that the text left out can be told from one
// that was cleared.
struct Inner {
    std::int32_t a = 5;
    std::string s = "x";

    // The visitor gets each member by reference together with its JSON name, so the same calls can
    // read a value out for writing or put a parsed one in. Their order is the order of the output.
    template <class V>
    void Visit(V&& v) {
        v("a", a);
        v("s", s);
    }
    bool operator==(const Inner&) const = default;
};

// Holds one member of each kind the tests cover. The defaulted comparison takes in every field, so
// a new one is checked by the round trip as soon as it is added; it also needs a line in Visit and
// a place in the expected texts below.
struct Sample {
    bool flag = false;
    std::int32_t i = 3;
    std::int64_t big = 0;
    float f = 1.5f;
    double d = 0.25;
    std::string text = "default";
    Shade shade = Shade::Dark;
    Inner inner;
    std::vector<std::int32_t> numbers;
    std::vector<Inner> inners;
    std::map<std::string, float> weights;
    std::vector<std::string> words;
    // std::vector<bool> packs its elements and cannot hand out a bool&, so it does not work like
    // the other lists.
    std::vector<bool> bits;
    // Left out of Visit on purpose, to show that a member not visited never reaches the text.
    std::string notStored = "never written";

    template <class V>
    void Visit(V&& v) {
        v("flag", flag);
        v("i", i);
        v("big", big);
        v("f", f);
        v("d", d);
        v("text", text);
        v("shade", shade);
        v("inner", inner);
        v("numbers", numbers);
        v("inners", inners);
        v("weights", weights);
        v("words", words);
        v("bits", bits);
    }
    bool operator==(const Sample&) const = default;
};

// A single member keeps the whole expected text short in the number tests.
struct OneFloat {
    float f = 0;
    template <class V>
    void Visit(V&& v) {
        v("f", f);
    }
};

struct OneString {
    std::string s;
    template <class V>
    void Visit(V&& v) {
        v("s", s);
    }
};

Sample Filled() {
    Sample s;
    s.flag = true;
    // Spelled as a subtraction because 2147483648 does not fit in an int, so the minimum cannot be
    // written as one negated int literal.
    s.i = -2147483647 - 1;
    // This is 2 to the power 53 plus 1, the first whole number a double cannot hold. Passing
    // through a double would turn it into 9007199254740992.
    s.big = 9007199254740993LL;
    s.f = 0.1f;
    s.d = 1.0 / 3.0;
    s.text = "quote \" backslash \\ tab \t newline \n café 😀";
    s.shade = Shade::Far;
    s.inner = {42, "inner"};
    s.numbers = {1, -2, 2147483647};
    s.inners = {{1, "one"}, {2, ""}};
    s.weights = {{"a", 0.5f}, {"b c", -4.1f}};
    s.words = {"", "two words"};
    s.bits = {true, false, true};
    return s;
}

TEST(JsonTest, RoundTripsEveryFieldTypeInBothStyles) {
    for (JsonStyle style : {JsonStyle::Pretty, JsonStyle::Compact}) {
        const Sample original = Filled();
        const std::string text = Json::Write(original, style);
        Sample back = Json::Parse<Sample>(text);
        // Parsing cannot fill this member, so it is copied over to keep the comparison about the
        // stored ones.
        back.notStored = original.notStored;
        EXPECT_EQ(back, original) << text;
        EXPECT_EQ(text.find("notStored"), std::string::npos);
    }
}

TEST(JsonTest, PrettyOutputIsIndentedByFourSpacesInFieldOrder) {
    Sample s;
    s.numbers = {1, 2};
    s.inners = {{7, "q"}};
    // The expected text also shows that empty lists and maps stay on one line, that the enum is
    // written as 1 for Dark, and that there is no newline after the last brace.
    const std::string expected = R"({
    "flag": false,
    "i": 3,
    "big": 0,
    "f": 1.5,
    "d": 0.25,
    "text": "default",
    "shade": 1,
    "inner": {
        "a": 5,
        "s": "x"
    },
    "numbers": [
        1,
        2
    ],
    "inners": [
        {
            "a": 7,
            "s": "q"
        }
    ],
    "weights": {},
    "words": [],
    "bits": []
})";
    EXPECT_EQ(Json::Write(s, JsonStyle::Pretty), expected);
}

TEST(JsonTest, CompactOutputHasNoWhitespace) {
    Sample s;
    // A whole float is written without a decimal point, hence "k":2 below.
    s.weights = {{"k", 2}};
    EXPECT_EQ(
        Json::Write(s, JsonStyle::Compact),
        R"({"flag":false,"i":3,"big":0,"f":1.5,"d":0.25,"text":"default","shade":1,"inner":{"a":5,"s":"x"},)"
        R"("numbers":[],"inners":[],"weights":{"k":2},"words":[],"bits":[]})");
}

TEST(JsonTest, MissingMembersAndNullsKeepDefaultsAndUnknownMembersAreIgnored) {
    struct Case {
        const char* text;
        Sample expected;
    };
    // Members absent from a nested object keep their defaults too: inner.a stays 5 although
    // inner.s is replaced.
    Sample partial;
    partial.i = 9;
    partial.inner.s = "changed";
    // A null element depends on the list's type. In the list of records it is dropped, leaving one
    // Inner; in the list of numbers it becomes 0 and keeps its place, giving {0, 4}.
    Sample nullElements;
    nullElements.inners = {{1, "x"}};
    nullElements.numbers = {0, 4};
    const Case cases[] = {
        {"{}", Sample{}},
        {R"({"i": 9, "inner": {"s": "changed"}})", partial},
        {R"({"unknown": [1, {"deep": null}], "i": 9, "inner": {"s": "changed", "z": true}, "other": "x"})",
         partial},
        {R"({"i": null, "text": null, "inner": null, "numbers": null, "f": null})", Sample{}},
        {R"({"inners": [null, {"a": 1}], "numbers": [null, 4]})", nullElements},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Json::Parse<Sample>(c.text), c.expected) << c.text;
    }
}

// Nests records two levels deep, so the paths in warnings can be checked through both, as in
// samples[1].inners[1].
struct Outer {
    std::string name;
    std::vector<Inner> inners;
    std::vector<Sample> samples;
    template <class V>
    void Visit(V&& v) {
        v("name", name);
        v("inners", inners);
        v("samples", samples);
    }
};

// A null stands for no record: it is left out of the list, with a warning that names where it
// stood, and the records around it keep their order.
TEST(JsonTest, ANullInAListOfRecordsIsLeftOutWithAWarning) {
    struct Case {
        const char* text;
        std::vector<std::int32_t> innerValues;            // a of each inner, in order
        std::vector<std::size_t> samplesInnersSizes;      // inners of each sample
        std::vector<std::string> warnings;
    };
    // The index in a warning counts places in the text, not in the result: in the second case the
    // second null is entry 3 although just one record stands before it in the list by then. The
    // last case gives no warnings, because a null list, a null number and a null map value are not
    // records.
    const Case cases[] = {
        {R"({"inners": [null]})", {}, {}, {R"(JSON member "inners[0]" is null; the entry is left out)"}},
        {R"({"inners": [{"a": 1}, null, {"a": 3}, null]})",
         {1, 3},
         {},
         {R"(JSON member "inners[1]" is null; the entry is left out)",
          R"(JSON member "inners[3]" is null; the entry is left out)"}},
        {R"({"samples": [null, {"inners": [{"a": 2}, null]}], "inners": []})",
         {},
         {1},
         {R"(JSON member "samples[0]" is null; the entry is left out)",
          R"(JSON member "samples[1].inners[1]" is null; the entry is left out)"}},
        {R"({"inners": null, "samples": [{"numbers": [null], "weights": {"w": null}}]})", {}, {0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Made anew for each case and before the parse, so it holds the warnings of this case
        // alone.
        Lumo::Log::LogCapture log;
        const Outer outer = Json::Parse<Outer>(c.text);
        std::vector<std::int32_t> values;
        for (const Inner& inner : outer.inners) values.push_back(inner.a);
        EXPECT_EQ(values, c.innerValues);
        std::vector<std::size_t> sizes;
        for (const Sample& sample : outer.samples) sizes.push_back(sample.inners.size());
        EXPECT_EQ(sizes, c.samplesInnersSizes);
        EXPECT_EQ(log.Messages(Lumo::Log::Level::Warning), c.warnings);
    }
}

// Texts of every size read right one after another on one thread, whatever came before them
// (a larger text, a smaller one, a failure).
TEST(JsonTest, ParsesInARowEachReadTheirOwnText) {
    // Builds a record with count inners whose values run up from base. For 3 and 3 it gives the
    // name n3 and the values 3, 4 and 5.
    auto text = [](int count, std::int32_t base) {
        std::string t = R"({"name": "n)" + std::to_string(count) + R"(", "inners": [)";
        for (int i = 0; i < count; ++i) t += (i ? ", " : "") + std::string(R"({"a": )") + std::to_string(base + i) + "}";
        return t + "]}";
    };
    // The sizes jump both ways, so a short text follows a long one and the reverse. Because base
    // equals count, values left over from another size would not match.
    for (int count : {2000, 1, 0, 50000, 3, 2000}) {
        SCOPED_TRACE(count);
        const Outer outer = Json::Parse<Outer>(text(count, count));
        EXPECT_EQ(outer.name, "n" + std::to_string(count));
        ASSERT_EQ(outer.inners.size(), static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) ASSERT_EQ(outer.inners[static_cast<std::size_t>(i)].a, count + i);
        // One failure in the syntax and one in a member's type end each round, so the next good
        // text is read right after an error.
        EXPECT_THROW(Json::Parse<Outer>(R"({"name": "cut)"), JsonError);
        EXPECT_THROW(Json::Parse<Outer>(R"({"inners": [{"a": "x"}]})"), JsonError);
    }
}

// A record whose reading parses another text on the way (as a field holding JSON of its own
// would): the outer text's later members still read from the outer text, and an error in the
// inner one names the inner member only. Only ever read.
struct Nesting {
    std::int32_t before = 0;
    Inner nested;
    std::string nestedError;
    std::int32_t after = 0;
    std::string innerText;

    template <class V>
    void Visit(V&& v) {
        v("before", before);
        // The text is set by the test and is not visited itself, so the outer JSON cannot change
        // it. The inner parse runs between the two outer members, which is what puts the outer
        // text at risk.
        if (!innerText.empty()) {
            try {
                nested = Json::Parse<Inner>(innerText);
            } catch (const JsonError& e) {
                // Catching here lets the outer read go on to its next member. The assignment did
                // not happen, so nested keeps its defaults.
                nestedError = e.what();
            }
        }
        v("after", after);
    }
};

TEST(JsonTest, AParseInsideAReadLeavesTheOuterTextIntact) {
    struct Case {
        std::string inner;
        Inner nested;
        std::string error;
    };
    // Much longer than the outer text, so a buffer shared by both parses would have to grow or
    // move while the outer one is still being read.
    const std::string large = R"({"s": ")" + std::string(100000, 'y') + R"(", "a": 8})";
    const Case cases[] = {
        {R"({"a": 7, "s": "inner"})", {7, "inner"}, ""},
        {large, {8, std::string(100000, 'y')}, ""},
        {R"({"a": "seven"})", {}, R"(JSON member "a" must be an integer)"},
    };
    for (const Case& c : cases) {
        // Cut to 30 characters so that a failure does not print the 100,000 letters.
        SCOPED_TRACE(c.inner.substr(0, 30));
        Nesting record;
        record.innerText = c.inner;
        // ParseInto is needed here: the record must already hold innerText when its Visit runs.
        Json::ParseInto(R"({"before": 1, "after": 2, "pad": [1, 2, 3, {"x": "some more text to move things"}]})",
                        record);
        EXPECT_EQ(record.before, 1);
        EXPECT_EQ(record.after, 2);
        EXPECT_EQ(record.nested, c.nested);
        EXPECT_EQ(record.nestedError, c.error);
    }
}

// Each thread reads with its own parser.
TEST(JsonTest, ThreadsParseAtTheSameTime) {
    // One counter per thread. Each thread writes just its own element and the main thread reads
    // them after the joins, so no lock is needed.
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int round = 0; round < 200; ++round) {
                // With 200 rounds the ranges of the threads cannot overlap: thread 2 uses 2000 to
                // 2199. A value from another thread's text would therefore be counted as wrong.
                const int value = t * 1000 + round;
                // The name grows from 0 to 600 letters and starts over every seven rounds, which
                // keeps the text length changing.
                std::string text = R"({"name": ")" + std::string(static_cast<std::size_t>(round % 7) * 100, 'z') +
                                   R"(", "inners": [{"a": )" + std::to_string(value) + "}]}";
                const Outer outer = Json::Parse<Outer>(text);
                if (outer.inners.size() != 1 || outer.inners[0].a != value)
                    ++wrong[static_cast<std::size_t>(t)];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(JsonTest, ParseIntoStartsFromTheCallersRecord) {
    Sample record;
    record.text = "mine";
    // Three numbers beforehand and one in the text: the list must be replaced, not appended to or
    // overwritten in part.
    record.numbers = {1, 2, 3};
    Json::ParseInto(R"({"i": 11, "numbers": [5]})", record);
    EXPECT_EQ(record.text, "mine");
    EXPECT_EQ(record.i, 11);
    EXPECT_EQ(record.numbers, std::vector<std::int32_t>{5});
}

TEST(JsonTest, BadTextIsAJsonErrorWithAClearMessage) {
    struct Case {
        std::string text;
        std::string message;  // expected what(); a trailing '*' means "starts with"
    };
    // The brackets balance, so depth alone makes the parser refuse it. Such nesting must end in a
    // JsonError, not in an exhausted stack.
    const std::string deep = R"({"inner": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Range cases sit just past the edge: 2147483648 is one above the 32-bit maximum, and
    // 9223372036854775808 one above the 64-bit one. For shade, 4294967296 would wrap to 0 and pass
    // as Light if it were cut to 32 bits. Paths join members with dots and list entries with
    // brackets, as in inners[1].a, and a map key is written like a member, as in weights.w.
    const Case cases[] = {
        {"", "Malformed JSON text: *"},
        {"{", "Malformed JSON text: *"},
        {R"({"i": 1,)", "Malformed JSON text: *"},
        {R"({"text": "abc)", "Malformed JSON text: *"},
        {R"({"i": 1} trailing)", "Malformed JSON text: *"},
        {"{\"text\": \"\xff\xfe\"}", "Malformed JSON text: *"},
        {R"({"i": 01})", "Malformed JSON text: *"},
        {R"({"f": NaN})", "Malformed JSON text: *"},
        {deep, "Malformed JSON text: *"},
        {"[1, 2]", "JSON root must be an object"},
        {R"("text")", "JSON root must be an object"},
        {"null", "JSON root must be an object"},
        {R"({"i": "3"})", R"(JSON member "i" must be an integer)"},
        {R"({"i": 1.5})", R"(JSON member "i" must be an integer)"},
        {R"({"i": 2147483648})", R"(JSON member "i" is out of range for a 32-bit integer)"},
        {R"({"i": -2147483649})", R"(JSON member "i" is out of range for a 32-bit integer)"},
        {R"({"big": 9223372036854775808})", R"(JSON member "big" is out of range for a 64-bit integer)"},
        {R"({"shade": 4294967296})", R"(JSON member "shade" is out of range for a 32-bit integer)"},
        {R"({"flag": 1})", R"(JSON member "flag" must be true or false)"},
        {R"({"f": "1"})", R"(JSON member "f" must be a number)"},
        {R"({"f": 1e39})", R"(JSON member "f" is out of range for a 32-bit float)"},
        {R"({"d": true})", R"(JSON member "d" must be a number)"},
        {R"({"text": 5})", R"(JSON member "text" must be a string)"},
        {R"({"inner": []})", R"(JSON member "inner" must be an object)"},
        {R"({"numbers": {}})", R"(JSON member "numbers" must be an array)"},
        {R"({"numbers": [1, "a"]})", R"(JSON member "numbers[1]" must be an integer)"},
        {R"({"inners": [{}, {"a": false}]})", R"(JSON member "inners[1].a" must be an integer)"},
        {R"({"weights": {"w": []}})", R"(JSON member "weights.w" must be a number)"},
        {R"({"weights": []})", R"(JSON member "weights" must be an object)"},
    };
    for (const auto& c : cases) {
        try {
            Json::Parse<Sample>(c.text);
            // ADD_FAILURE records the problem without leaving the test, so the remaining texts are
            // still tried.
            ADD_FAILURE() << "no error for " << c.text.substr(0, 60);
        } catch (const JsonError& e) {
            const std::string what = e.what();
            if (c.message.back() == '*') {
                // Drops the star, so "Malformed JSON text: *" asks for a message that begins with
                // "Malformed JSON text: " and, by the size check below, goes on with a reason.
                const std::string prefix = c.message.substr(0, c.message.size() - 1);
                EXPECT_EQ(what.substr(0, prefix.size()), prefix) << c.text.substr(0, 60);
                EXPECT_GT(what.size(), prefix.size()) << "the parser's reason is missing";
            } else {
                EXPECT_EQ(what, c.message) << c.text.substr(0, 60);
            }
        }
    }
}

TEST(JsonTest, TextAboveTheSizeCapIsRefusedBeforeParsing) {
    const std::string text = R"({"i": 12345})";
    // The cap is inclusive: the text is 12 bytes long, so a cap of 12 accepts it and a cap of 11
    // refuses it.
    EXPECT_EQ(Json::Parse<Sample>(text, text.size()).i, 12345);
    try {
        Json::Parse<Sample>(text, text.size() - 1);
        FAIL() << "no error";
    } catch (const JsonError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "JSON text is larger than " + std::to_string(text.size() - 1) + " bytes");
    }
    EXPECT_EQ(Json::kDefaultMaxBytes, 64u * 1024u * 1024u);
}

TEST(JsonTest, ALeadingByteOrderMarkIsAccepted) {
    // The three bytes before the brace are the UTF-8 form of the mark.
    EXPECT_EQ(Json::Parse<Sample>("\xEF\xBB\xBF{\"i\": 4}").i, 4);
}

TEST(JsonTest, FloatsAreWrittenInTheirShortestForm) {
    struct Case {
        float value;
        const char* text;
    };
    // Digits are chosen for a float: 0.1f widened to a double would need 0.10000000149011612.
    // Negative zero keeps its ".0", as an integer zero has no sign to carry. JSON has no spelling
    // for NaN or infinity, so those are written as 0 and do not survive a round trip.
    const Case cases[] = {
        {0.1f, "0.1"},
        {4.1f, "4.1"},
        {1.0f, "1"},
        {70.0f, "70"},
        {1.2345f, "1.2345"},
        {-0.5f, "-0.5"},
        {-0.0f, "-0.0"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::quiet_NaN(), "0"},
        {std::numeric_limits<float>::infinity(), "0"},
        {-std::numeric_limits<float>::infinity(), "0"},
    };
    for (const auto& c : cases) {
        OneFloat record{c.value};
        EXPECT_EQ(Json::Write(record, JsonStyle::Compact), std::string(R"({"f":)") + c.text + "}") << c.value;
    }
}

TEST(JsonTest, FloatsReadBackBitForBit) {
    // The edges come first: both zeros, the smallest and largest denormal, the smallest normal and
    // the largest finite float. The next two are 0.1f and 4.1f.
    std::vector<std::uint32_t> patterns = {0x00000000u, 0x80000000u, 0x00000001u, 0x007FFFFFu, 0x00800000u,
                                           0x7F7FFFFFu, 0x3DCCCCCDu, 0x40833333u,
                                           // The shortest text of these reads back wrong through a double.
                                           0x15AE43FDu, 0x95AE43FDu};
    // Steps of 129,649 give about 33,000 patterns spread over the whole 32-bit range. The counter
    // has 64 bits because a 32-bit one would wrap before reaching the end condition.
    for (std::uint64_t bits = 12345; bits < 0x100000000ull; bits += 9973 * 13) {
        patterns.push_back(static_cast<std::uint32_t>(bits));
    }
    for (std::uint32_t bits : patterns) {
        float value = std::bit_cast<float>(bits);
        // NaN and the infinities are written as 0, so they cannot come back as they were.
        if (!std::isfinite(value))
            continue;
        OneFloat back = Json::Parse<OneFloat>(Json::Write(OneFloat{value}, JsonStyle::Compact));
        // Compared as bits because == treats 0.0 and -0.0 as equal and would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.f), bits) << value;
    }
}

TEST(JsonTest, AnIntegerMayStandForAFloat) {
    EXPECT_EQ(Json::Parse<OneFloat>(R"({"f": 1})").f, 1.0f);
    EXPECT_EQ(Json::Parse<OneFloat>(R"({"f": -70})").f, -70.0f);
    // The largest unsigned 64-bit integer, which rounds to 2 to the power 64 as a float. It is
    // above the signed range, so it must not be read as a negative number.
    EXPECT_EQ(Json::Parse<OneFloat>(R"({"f": 18446744073709551615})").f, 18446744073709551615.0f);
    // Just below the rounding edge of the largest float, and at it.
    EXPECT_EQ(Json::Parse<OneFloat>(R"({"f": 3.40282356e38})").f, std::numeric_limits<float>::max());
    // The edge lies near 3.40282357 followed by a smaller remainder, about 3.402823567e38, halfway
    // between the largest float and the next power of two. A value ending in 56 still rounds down;
    // one ending in 57 is over the edge and is refused, not turned into infinity.
    EXPECT_THROW(Json::Parse<OneFloat>(R"({"f": 3.40282357e38})"), JsonError);
}

TEST(JsonTest, StringsAreEscapedPerStyle) {
    struct Case {
        std::string value;
        const char* pretty;
        const char* compact;
        bool valid = true;
    };
    const Case cases[] = {
        {"plain", R"("plain")", R"("plain")"},
        {"a\"b\\c/d", R"("a\"b\\c/d")", R"("a\"b\\c/d")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")", R"("\n\r\t\b\f")"},
        {std::string("\x01\x1f\0", 3), R"("\u0001\u001f\u0000")", R"("\u0001\u001f\u0000")"},
        {"café", "\"café\"", R"("caf\u00e9")"},
        {"€", "\"€\"", R"("\u20ac")"},
        {"😀", "\"😀\"", R"("\ud83d\ude00")"},
        // Bytes that are not UTF-8 cannot be kept: they become U+FFFD so the file still reads.
        {"a\xff"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\"",
         R"("a\ufffdb")", false},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\"", R"("\ufffd\ufffd")", false},
        {"\xE2\x82", "\"\xEF\xBF\xBD\xEF\xBF\xBD\"", R"("\ufffd\ufffd")", false},
    };
    for (const auto& c : cases) {
        OneString record{c.value};
        EXPECT_EQ(Json::Write(record, JsonStyle::Pretty), std::string("{\n    \"s\": ") + c.pretty + "\n}");
        const std::string compact = Json::Write(record, JsonStyle::Compact);
        EXPECT_EQ(compact, std::string(R"({"s":)") + c.compact + "}");
        // A plain char may be signed, and then a byte such as 0xC3 would be negative and pass the
        // test without the cast.
        for (char ch : compact) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << compact;
        // Valid text reads back unchanged from both styles.
        if (c.valid) {
            // Rows marked as not valid are skipped, because their bytes were replaced on writing
            // and cannot come back.
            EXPECT_EQ(Json::Parse<OneString>(compact).s, c.value);
            EXPECT_EQ(Json::Parse<OneString>(Json::Write(record, JsonStyle::Pretty)).s, c.value);
        }
    }
}

TEST(JsonTest, LocateSyntaxErrorPlacesTheFaultByLineAndCharacter) {
    using Lumo::IO::Json::LocateSyntaxError;
    struct Case {
        std::string text;
        size_t line;
        size_t column;
    };
    const Case cases[] = {
        {"{\n  \"a\": 1\n  \"b\": 2\n}", 3, 3},
        {"{\"a\": [1, 2,, 3]}", 1, 13},
        {"{\"a\": tru}", 1, 7},
        {"{\n\"a\": 1,\n}", 3, 1},
        // Columns count characters, not bytes; a byte order mark is no character.
        {"\xEF\xBB\xBF{\"\xC3\xA9t\xC3\xA9\": x}", 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto at = LocateSyntaxError(c.text);
        // Stops before the optional is read below when no place was found.
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(at->line, c.line);
        EXPECT_EQ(at->column, c.column);
    }
    // Well-formed text has no fault, and a string never closed has no place the parser names.
    EXPECT_FALSE(LocateSyntaxError(R"({"a": [1, {"b": null}]})").has_value());
    // An empty result therefore does not prove that the text is well formed; this one still fails
    // to parse.
    EXPECT_FALSE(LocateSyntaxError(R"({"a": "open)").has_value());
}

TEST(JsonTest, InspectHandsOverTheRootAndRaisesLikeParse) {
    size_t members = 0;
    // Just the direct members of the root are handed to the callback: a and b make two, and the
    // null inside b's list is not counted.
    Lumo::IO::Json::Inspect(R"({"a": 1, "b": [null]})", [&](const Lumo::IO::Json::Node& root) {
        auto count = [&](std::string_view, const Lumo::IO::Json::Node&) { ++members; };
        root.ForEachMember(count);
    });
    EXPECT_EQ(members, 2u);
    // A root that is not an object and a text that is cut off both raise JsonError, even though
    // these callbacks do nothing with the node.
    EXPECT_THROW(Lumo::IO::Json::Inspect("[1]", [](const Lumo::IO::Json::Node&) {}), JsonError);
    EXPECT_THROW(Lumo::IO::Json::Inspect("{", [](const Lumo::IO::Json::Node&) {}), JsonError);
}

}  // namespace
