/*
 * Checks URL parsing, reference resolution and percent-decoding, largely through tables of input
 * and expected text. Parse and Resolve signal failure with an empty result, while ParseOrThrow
 * throws UrlError; the tests hold both parsing calls to the same verdict. The parts are compared
 * in their normalised, still escaped form, and PercentDecode is tested separately.
 */
#include "platform/io/Url.h"

#include <gtest/gtest.h>

namespace {

using Lumo::IO::Url;
using Lumo::IO::UrlError;

TEST(UrlTest, ParsesThePartsOfAbsoluteUrls) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
        const char* query;
        const char* fragment;
    };
    // A missing port comes from the scheme (80 or 443), or is -1 for "lumo" and "file". Plain dot
    // segments are removed, but "%2E%2E" stays as written. Valid escapes are kept, so "100%25" is
    // not escaped twice, while a percent sign without two hex digits becomes "%25": "/a%zz%2"
    // turns into "/a%25zz%252".
    const Case cases[] = {
        {"https://cdn.example.com/videos/Old%20Town/clip%201.mp4?sig=x", "https", "cdn.example.com", 443,
         "/videos/Old%20Town/clip%201.mp4", "sig=x", ""},
        {"http://h/videos/Old Town/clip 1.mp4", "http", "h", 80, "/videos/Old%20Town/clip%201.mp4", "", ""},
        {"http://h:8080/a+b%2Bc.mp4#frag", "http", "h", 8080, "/a+b%2Bc.mp4", "", "frag"},
        {"http://h", "http", "h", 80, "/", "", ""},
        {"http://h/a/./b/../c/", "http", "h", 80, "/a/c/", "", ""},
        {"http://h/../../etc/passwd", "http", "h", 80, "/etc/passwd", "", ""},
        {"http://h/%2E%2E/x", "http", "h", 80, "/%2E%2E/x", "", ""},
        {"http://h/é", "http", "h", 80, "/%C3%A9", "", ""},
        {"http://h/a b?c d#e f", "http", "h", 80, "/a%20b", "c%20d", "e%20f"},
        {"  http://h/trimmed \n", "http", "h", 80, "/trimmed", "", ""},
        {"http://127.0.0.1:5000/x", "http", "127.0.0.1", 5000, "/x", "", ""},
        {"lumo://store/x", "lumo", "store", -1, "/x", "", ""},
        {"file:///tmp/a b", "file", "", -1, "/tmp/a%20b", "", ""},
        {"http://h/100%.mp4", "http", "h", 80, "/100%25.mp4", "", ""},
        {"http://h/100%25.mp4", "http", "h", 80, "/100%25.mp4", "", ""},
        {"http://h/a%zz%2", "http", "h", 80, "/a%25zz%252", "", ""},
        {"http://h/a\"b<c>d^e`f{g|h}i[j].mp4", "http", "h", 80, "/a%22b%3Cc%3Ed%5Ee%60f%7Bg%7Ch%7Di%5Bj%5D.mp4", "", ""},
        {"http://h/a\\b", "http", "h", 80, "/a\\b", "", ""},
        {"http://h/caf%C3%A9/caf\xC3\xA9", "http", "h", 80, "/caf%C3%A9/caf%C3%A9", "", ""},
    };
    for (const auto& c : cases) {
        auto url = Url::Parse(c.text);
        // Stops the test on an empty result, which the checks below would otherwise dereference.
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->scheme(), c.scheme) << c.text;
        EXPECT_EQ(url->host(), c.host) << c.text;
        EXPECT_EQ(url->port(), c.port) << c.text;
        EXPECT_EQ(url->path(), c.path) << c.text;
        EXPECT_EQ(url->query(), c.query) << c.text;
        EXPECT_EQ(url->fragment(), c.fragment) << c.text;
        EXPECT_EQ(Url::ParseOrThrow(c.text), *url);
    }
}

TEST(UrlTest, RejectsTextThatIsNotAnAbsoluteUrl) {
    // In turn: nothing, nothing after trimming, two relative paths, no host, a space in the host,
    // and no scheme.
    for (const char* text : {"", "   ", "videos/clip.mp4", "/videos/clip.mp4", "http://",
                             "http://ex ample.com/x", "://nohost"}) {
        EXPECT_FALSE(Url::Parse(text)) << text;
        try {
            Url::ParseOrThrow(text);
            // Unlike FAIL, this does not leave the test, so the remaining texts are still tried.
            ADD_FAILURE() << "no error for " << text;
        } catch (const UrlError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Invalid URI: ", 0), 0u) << e.what();
        }
    }
}

TEST(UrlTest, ANulByteAnywhereMakesTheTextNoUrl) {
    using namespace std::string_literals;
    for (const std::string& text : {"http://h\0ost/a.mp4"s, "http://host/a\0/../../etc/passwd"s,
                                    "http://host/a.mp4?x=\0"s, "http://host/a.mp4#\0"s, "\0http://host/"s}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Url::Parse(text));
        EXPECT_THROW(Url::ParseOrThrow(text), UrlError);
    }
    // The rule also holds for references: the base is valid, so only the NUL in the three-byte
    // text can cause the refusal.
    EXPECT_FALSE(Url::Parse("http://host/dir/")->Resolve(std::string("a\0b", 3)));
}

TEST(UrlTest, ErrorsLeaveOutTheQuery) {
    try {
        // Fails for want of a scheme. The message may quote the path, but nothing from the query,
        // which can carry credentials.
        Url::ParseOrThrow("relative/path?token=secret");
        FAIL() << "no error";
    } catch (const UrlError& e) {
        EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("relative/path"), std::string::npos) << e.what();
    }
}

TEST(UrlTest, ResolvesReferencesAgainstTheUrl) {
    struct Case {
        const char* base;
        const char* relative;
        const char* expected;
    };
    // A relative path replaces what follows the last slash of the base, so "." on
    // "Old%20Town/clip.mp4?sig=x" drops both the file name and the query. A lone "?q=1" keeps the
    // path, "//other/y" keeps only the scheme, and surplus ".." steps stop at the root.
    const Case cases[] = {
        {"http://h/videos/Old%20Town/clip.mp4?sig=x", ".", "http://h/videos/Old%20Town/"},
        {"http://h/videos/dir/", ".", "http://h/videos/dir/"},
        {"http://h/a/b/c.lumo", "../d.lumo", "http://h/a/d.lumo"},
        {"http://h/a/b/c.lumo", "/root.lumo", "http://h/root.lumo"},
        {"http://h/a/b/c.lumo", "new name.mp4", "http://h/a/b/new%20name.mp4"},
        {"http://h/a/b/c.lumo", "?q=1", "http://h/a/b/c.lumo?q=1"},
        {"http://h/a/b/c.lumo", "https://other/x", "https://other/x"},
        {"http://h/a/b/c.lumo", "//other/y", "http://other/y"},
        {"http://h/a", "../../../x", "http://h/x"},
    };
    for (const auto& c : cases) {
        auto base = Url::Parse(c.base);
        ASSERT_TRUE(base) << c.base;
        auto resolved = base->Resolve(c.relative);
        ASSERT_TRUE(resolved) << c.base << " + " << c.relative;
        EXPECT_EQ(resolved->ToString(), c.expected) << c.base << " + " << c.relative;
    }
}

}  // namespace

namespace Lumo::IO {
namespace {

TEST(PercentDecodeTest, DecodesEscapesAndRefusesBrokenOnesAndNul) {
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    };
    // "%2B" gives a plus sign, and lower-case hex digits are accepted. A cut-off or non-hex escape
    // voids the whole result rather than being copied through. "%00" is refused too, since C
    // functions would take the decoded byte as the end of the text.
    for (const Case& c : {Case{"/a%20b/c%2Bd.mp4", "/a b/c+d.mp4"}, Case{"plain", "plain"}, Case{"%e2%82%ac", "\xe2\x82\xac"},
                          Case{"bad%2", std::nullopt}, Case{"bad%zz", std::nullopt}, Case{"nul%00x", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PercentDecode(c.text), c.expected);
    }
}

}  // namespace
}  // namespace Lumo::IO
