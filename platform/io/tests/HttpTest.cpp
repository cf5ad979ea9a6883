/*
 * Runs the HTTP client against local servers and checks what a caller sees. A request is
 * configured, sent, and then driven by Pump on the test's thread, which hands body chunks to a
 * receive handler or leaves them to be read as text. One group of tests uses a content store that
 * can be told to misbehave; others check bodies and headers through an echo server and a recording
 * peer. Network errors, HTTP error answers, aborts and time-outs are kept apart throughout.
 */
#include "platform/io/Http.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/HttpClient.h"
#include "platform/testing/ContentStore.h"
#include "platform/testing/PostRecorder.h"
#include "platform/testing/TempDir.h"

namespace {

using Lumo::IO::HttpReceiveHandler;
using Lumo::IO::HttpRequest;
using Lumo::Testing::ContentStore;
namespace Http = Lumo::IO::Http;

// The fixed seed gives the same bytes on every run, and noise makes lost, repeated or reordered
// chunks show up when bodies are compared.
std::string RandomBytes(size_t size, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes) b = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Pumps as a frame loop would until the request is done; false when it never finishes.
bool PumpUntilDone(HttpRequest& request) {
    // The round limit turns a stuck request into a failed test rather than a hang. The state is
    // checked again after Pump so that a request which has just finished is not waited on.
    for (int i = 0; i < 20000 && !request.IsDone(); ++i) {
        Http::Pump();
        if (!request.IsDone())
            Http::WaitForActivity(0.5);
    }
    return request.IsDone();
}

// Records every call in order, into a buffer of the given size.
class RecordingHandler : public HttpReceiveHandler {
public:
    // The buffer size is the upper limit for one chunk, so tests choose it to decide how finely a
    // body is split.
    explicit RecordingHandler(size_t bufferSize) : buffer_(bufferSize) {}
    std::span<std::uint8_t> GetData() override { return buffer_; }
    // The client writes into the span from GetData and then reports how much of it is filled, so
    // the bytes must be copied out before the next chunk overwrites them. Returning false cancels
    // the transfer.
    bool ReceiveData(const std::uint8_t* data, std::int32_t length) override {
        EXPECT_EQ(data, buffer_.data()) << "chunks arrive in the handler's own buffer";
        EXPECT_GT(length, 0);
        EXPECT_LE(static_cast<size_t>(length), buffer_.size());
        body.append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
        calls.push_back("data");
        return keepGoing;
    }
    void ReceiveContentLength(std::int64_t length) override {
        announced = length;
        calls.push_back("length");
    }
    void CompleteContent() override { calls.push_back("complete"); }

    std::vector<std::uint8_t> buffer_;
    std::string body;
    std::vector<std::string> calls;
    // Starts at -2 because -1 is what a request reports for an unknown length; a value still at -2
    // proves that ReceiveContentLength was not called.
    std::int64_t announced = -2;
    bool keepGoing = true;
};

class HttpTest : public ::testing::Test {
protected:
    // Declared before the store, which is built on its path: members are constructed in this order
    // and destroyed in reverse, so the directory outlives the store.
    Lumo::Testing::TempDir dir_;
    ContentStore store_{dir_.Path()};
};

TEST_F(HttpTest, RangeRequestStreamsTheSliceIntoTheHandlerBuffer) {
    const std::string file = RandomBytes(300000);
    store_.Put("/videos/clip.mp4", file);
    // With 4096 bytes per chunk, the 295000-byte slice needs at least 73 data calls, so the buffer
    // is reused many times.
    auto handler = std::make_shared<RecordingHandler>(4096);
    auto request = HttpRequest::Get(store_.Url("/videos/clip.mp4"));
    request->SetRequestHeader("Range", "bytes=5000-");
    request->SetReceiveHandler(handler);
    request->Send();
    ASSERT_TRUE(PumpUntilDone(*request));

    EXPECT_FALSE(request->NetworkError()) << request->Error();
    EXPECT_EQ(request->ResponseCode(), 206);
    // The length is that of the slice, 300000 - 5000 = 295000, not that of the file; the full size
    // appears only in the content-range header.
    EXPECT_EQ(request->ContentLength(), 295000);
    EXPECT_EQ(request->GetResponseHeader("content-range"), "bytes 5000-299999/300000");
    EXPECT_EQ(handler->announced, 295000);
    EXPECT_TRUE(handler->body == file.substr(5000));
    // At the least there is one length call, one data call and one completion, in that order.
    ASSERT_GE(handler->calls.size(), 3u);
    EXPECT_EQ(handler->calls.front(), "length");
    EXPECT_EQ(handler->calls.back(), "complete");
    EXPECT_EQ(std::count(handler->calls.begin(), handler->calls.end(), "complete"), 1);
    EXPECT_EQ(request->DownloadedBytes(), 295000);
    EXPECT_EQ(store_.Requests().at(0).range, "bytes=5000-");
}

TEST_F(HttpTest, BodiesWithoutAnnouncedLengthCompleteWithTheirBytes) {
    const std::string file = RandomBytes(250000, 3);
    store_.Put("/a.bin", file);
    // A chunked body marks its own end, while a close-delimited one ends with the connection.
    // Neither has a length to announce, and in the second case the close must not count as an
    // error.
    for (auto fault : {ContentStore::Fault::Chunked, ContentStore::Fault::CloseDelimited}) {
        store_.SetFault(fault);
        auto handler = std::make_shared<RecordingHandler>(100000);
        auto request = HttpRequest::Get(store_.Url("/a.bin"));
        request->SetReceiveHandler(handler);
        request->Send();
        ASSERT_TRUE(PumpUntilDone(*request));
        EXPECT_FALSE(request->NetworkError()) << request->Error();
        EXPECT_EQ(request->ContentLength(), -1);
        EXPECT_EQ(handler->announced, -2) << "no length is announced";
        EXPECT_TRUE(handler->body == file);
        EXPECT_EQ(handler->calls.back(), "complete");
    }
}

TEST_F(HttpTest, FailuresAreReportedAsNetworkErrorsOrAnswers) {
    store_.Put("/a.bin", RandomBytes(200000));
    struct Case {
        ContentStore::Fault fault;
        bool networkError;
        long status;
        const char* error;  // exact, or null for "any non-empty"
        const char* text;
    };
    // A body cut short is a network error even though status 200 has arrived. A 404 or 500 is a
    // complete answer: no network error, the status line as the error text, and the body still
    // readable. A redirect leaves the error text empty.
    const Case cases[] = {
        {ContentStore::Fault::CloseMidBody, true, 200, nullptr, nullptr},
        {ContentStore::Fault::NotFound, false, 404, "HTTP/1.1 404 Not Found", "No such file: /a.bin"},
        {ContentStore::Fault::ServerError, false, 500, "HTTP/1.1 500 Internal Server Error",
         "The store failed"},
        {ContentStore::Fault::Redirect, false, 302, "", "Moved to /moved/a.bin"},
    };
    for (const auto& c : cases) {
        store_.SetFault(c.fault);
        auto request = HttpRequest::Get(store_.Url("/a.bin"));
        request->Send();
        ASSERT_TRUE(PumpUntilDone(*request));
        EXPECT_EQ(request->NetworkError(), c.networkError) << request->Error();
        EXPECT_EQ(request->ResponseCode(), c.status);
        if (c.error) {
            EXPECT_EQ(request->Error(), c.error);
        } else {
            EXPECT_FALSE(request->Error().empty());
        }
        if (c.text) {
            EXPECT_EQ(request->Text(), c.text);
        }
    }
    // The redirect was answered, not followed.
    EXPECT_EQ(store_.RequestCount("/moved/a.bin"), 0u);
}

TEST_F(HttpTest, UnreachableHostsAndForeignSchemesFailWithoutAnAnswer) {
    // A second store is started only to obtain a port that was in use; once stopped, connecting to
    // it should be refused. The URL is taken while the store is still running.
    ContentStore closed(dir_.Path());
    const std::string refused = closed.Url("/a.bin");
    closed.Stop();
    // The file really exists, so the file URL has to fail because of its scheme and not for want
    // of a file.
    dir_.Write("secret.txt", "local file");
    for (const std::string& url :
         {refused, "file://" + dir_.Str() + "/secret.txt", std::string("not a url")}) {
        auto request = HttpRequest::Get(url);
        request->Send();
        ASSERT_TRUE(PumpUntilDone(*request)) << url;
        EXPECT_TRUE(request->NetworkError()) << url;
        EXPECT_FALSE(request->Error().empty()) << url;
        EXPECT_EQ(request->ResponseCode(), 0) << url;
        EXPECT_EQ(request->Text(), "") << url;
    }
}

TEST_F(HttpTest, TheQueuePausesTheTransferUntilTheMainThreadDrainsIt) {
    using Lumo::IO::Detail::HttpClient;
    // Four times the queue's capacity, so the body cannot fit and the transfer has to pause before
    // its end.
    const std::string file = RandomBytes(4 * HttpClient::kQueueCapacity, 11);
    store_.Put("/big.bin", file);
    auto handler = std::make_shared<RecordingHandler>(100000);
    auto request = HttpRequest::Get(store_.Url("/big.bin"));
    request->SetReceiveHandler(handler);
    request->Send();
    // Nothing is taken from the queue: the transfer must stop at its capacity.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Nothing is pumped here, so the transfer has to fill the queue without help from this thread.
    // The deadline keeps a transfer that fails to pause from looping for ever.
    while (!request->TransferPaused() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(request->TransferPaused());
    EXPECT_LE(request->QueuedBytes(), HttpClient::kQueueCapacity);
    // The lower bound makes sure the pause comes from a queue that is filling up, not from one
    // that stopped almost empty.
    EXPECT_GE(request->QueuedBytes(), HttpClient::kQueueCapacity / 2);
    EXPECT_TRUE(handler->body.empty());
    // Draining the queue must also resume the transfer; otherwise the rest of the body would not
    // arrive.
    ASSERT_TRUE(PumpUntilDone(*request));
    EXPECT_FALSE(request->NetworkError()) << request->Error();
    EXPECT_TRUE(handler->body == file);
}

TEST_F(HttpTest, AbortEndsTheRequestAtOnceAndDeliversNothingMore) {
    store_.Put("/slow.bin", RandomBytes(50000));
    store_.SetFault(ContentStore::Fault::Trickle);
    store_.SetTrickle(1000, 5);
    auto handler = std::make_shared<RecordingHandler>(100000);
    auto request = HttpRequest::Get(store_.Url("/slow.bin"));
    request->SetReceiveHandler(handler);
    request->Send();
    // Waits for the first bytes so that the abort falls in the middle of a body, not before the
    // answer.
    for (int i = 0; i < 20000 && handler->body.empty(); ++i) {
        Http::Pump();
        Http::WaitForActivity(0.5);
    }
    ASSERT_FALSE(handler->body.empty());
    // The request must be done as soon as Abort returns, with no further Pump.
    request->Abort();
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->WasAborted());
    EXPECT_EQ(request->Error(), "Request aborted");
    const size_t received = handler->body.size();
    // A few more rounds give data that was queued or on its way the chance to show up wrongly.
    for (int i = 0; i < 5; ++i) {
        Http::WaitForActivity(0.02);
        Http::Pump();
    }
    EXPECT_EQ(handler->body.size(), received);
    // An aborted body is not complete, and the handler must not be told that it is.
    EXPECT_EQ(std::count(handler->calls.begin(), handler->calls.end(), "complete"), 0);
}

TEST_F(HttpTest, HandlerThatRefusesDataCancelsTheTransfer) {
    store_.Put("/a.bin", RandomBytes(300000));
    auto handler = std::make_shared<RecordingHandler>(1000);
    handler->keepGoing = false;
    auto request = HttpRequest::Get(store_.Url("/a.bin"));
    request->SetReceiveHandler(handler);
    request->Send();
    ASSERT_TRUE(PumpUntilDone(*request));
    EXPECT_TRUE(request->WasAborted());
    // The handler stores a chunk before refusing it, so exactly one full buffer of 1000 bytes
    // remains; a second call would make it 2000.
    EXPECT_EQ(handler->body.size(), 1000u);
}

TEST_F(HttpTest, TimeOutsEndTheTransferAndSayWhichOneItWas) {
    store_.Put("/a.bin", RandomBytes(4000));
    Lumo::Testing::UnansweredPort unanswered;
    struct Case {
        ContentStore::Fault fault;
        bool useUnansweredPort;
        Lumo::IO::HttpTimeout expected;
        const char* errorStart;  // libcurl's own text
        // libcurl words a connect time-out in one of two ways, depending on whether its connect
        // step or its transfer clock sees the deadline first.
        const char* otherErrorStart = nullptr;
    };
    // The CloseMidBody row is a failure that is not a time-out, and the last row is a healthy
    // transfer that has to finish under the same limits.
    const Case cases[] = {
        {ContentStore::Fault::None, true, Lumo::IO::HttpTimeout::Connect, "Failed to connect to 127.0.0.1 port",
         "Connection timeout after "},
        {ContentStore::Fault::NeverAnswer, false, Lumo::IO::HttpTimeout::NoData, "Operation too slow."},
        {ContentStore::Fault::StallMidBody, false, Lumo::IO::HttpTimeout::NoData, "Operation too slow."},
        {ContentStore::Fault::CloseMidBody, false, Lumo::IO::HttpTimeout::None, "transfer closed with"},
        {ContentStore::Fault::None, false, Lumo::IO::HttpTimeout::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errorStart);
        store_.SetFault(c.fault);
        auto request = HttpRequest::Get(c.useUnansweredPort ? unanswered.Url("/a.bin") : store_.Url("/a.bin"));
        request->SetTimeouts(0.3, 1);
        request->Send();
        ASSERT_TRUE(PumpUntilDone(*request));
        EXPECT_EQ(request->TimedOut(), c.expected);
        // Failure is expected for a time-out or wherever an error text is given. CloseMidBody has
        // no time-out but does have a text, so it counts; the last row has neither.
        EXPECT_EQ(request->NetworkError(), c.expected != Lumo::IO::HttpTimeout::None || c.errorStart[0] != '\0');
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. Prefixes are used because the rest of the message varies, for example with the
        // port.
        const bool named = request->Error().rfind(c.errorStart, 0) == 0 ||
                           (c.otherErrorStart != nullptr && request->Error().rfind(c.otherErrorStart, 0) == 0);
        EXPECT_TRUE(named) << request->Error();
        store_.ReleaseHangs();
    }
}

TEST(HttpContentRangeTest, ParsesRangesAndRefusesAnythingElse) {
    struct Case {
        const char* value;
        bool valid;
        std::int64_t first, last, total;
    };
    // A star for the total gives -1. A star for the range, as a server sends when it cannot
    // satisfy the request, gives -1 for both first and last and keeps the total. Anything after
    // the total makes the value invalid.
    const Case cases[] = {
        {"bytes 0-99/100", true, 0, 99, 100},
        {"bytes 5000-11999/12000", true, 5000, 11999, 12000},
        {"bytes 10-19/*", true, 10, 19, -1},
        {"bytes */12007", true, -1, -1, 12007},
        {"bytes 0-99/50", false, 0, 0, 0},     // ends past the total
        {"bytes 20-10/100", false, 0, 0, 0},   // ends before it starts
        {"bytes */*", false, 0, 0, 0},
        {"bytes 0-99", false, 0, 0, 0},
        {"items 0-99/100", false, 0, 0, 0},
        {"bytes -5-99/100", false, 0, 0, 0},
        {"bytes 0-99/100x", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto range = Http::ParseContentRange(c.value);
        ASSERT_EQ(range.has_value(), c.valid) << c.value;
        // Refused rows have no fields to compare; their zeros are only fillers.
        if (range) {
            EXPECT_EQ(range->first, c.first) << c.value;
            EXPECT_EQ(range->last, c.last) << c.value;
            EXPECT_EQ(range->total, c.total) << c.value;
        }
    }
}

TEST(HttpBodyTest, FormPostsAndRawPutsCarryTheirBodyAndContentType) {
    httplib::Server server;
    // The answer repeats method, content type, token and body separated by spaces, so one string
    // comparison covers the whole request.
    auto echo = [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.method + " " + req.get_header_value("Content-Type") + " " +
                            req.get_header_value("X-Token") + " " + req.body,
                        "text/plain");
    };
    // One request per connection, so no idle kept-alive connection holds up the server's end.
    server.set_keep_alive_max_count(1);
    server.Post("/echo", echo);
    server.Put("/echo", echo);
    // Binding before the thread starts makes the port known here, and clients that connect early
    // wait in the backlog.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/echo";

    auto form = HttpRequest::PostForm(url, {{"email", "a+b@x.org"}, {"name", "Jo Ann&Co"}});
    auto put = HttpRequest::Put(url, R"({"rows":[1,2]})", "application/json");
    put->SetRequestHeader("X-Token", "t1");
    auto post = HttpRequest::Post(url, "raw", "text/plain");
    int completions = 0;
    post->SetOnComplete([&](HttpRequest& r) {
        ++completions;
        EXPECT_EQ(&r, post.get());
    });
    // All three are sent before any is pumped, so they are under way together and must not mix up
    // their answers.
    for (auto* r : {form.get(), put.get(), post.get()}) r->Send();
    for (auto* r : {form.get(), put.get(), post.get()}) ASSERT_TRUE(PumpUntilDone(*r));
    server.stop();
    thread.join();

    // The double space is the empty X-Token. In form fields the plus must be escaped as %2B, since
    // a form decoder would read a bare one as a space.
    EXPECT_EQ(form->Text(), "POST application/x-www-form-urlencoded  email=a%2Bb%40x.org&name=Jo%20Ann%26Co");
    EXPECT_EQ(put->Text(), R"(PUT application/json t1 {"rows":[1,2]})");
    EXPECT_EQ(post->Text(), "POST text/plain  raw");
    EXPECT_EQ(put->ResponseCode(), 200);
    EXPECT_EQ(completions, 1);
}

TEST(HttpBodyTest, JsonPostsCarryTheirHeadersAndTheAnswerKeepsEveryHeaderInOrder) {
    Lumo::Testing::PostRecorder peer;
    Lumo::Testing::PostRecorder::Reply reply;
    reply.status = 202;
    reply.headers = {{"X-Error-Code", "quota"}, {"X-Trace", "one"}, {"X-Trace", "two"}};
    reply.body = "taken";
    peer.SetReply(reply);

    const std::string body = R"({"Email":"\u00e9@x.org","Interests":["Caf\u00e9"]})";
    auto post = HttpRequest::Post(peer.Url("/interests"), body, "application/json");
    // The content type is given twice, as an argument and as a header; the peer must still see a
    // plain application/json.
    post->SetRequestHeader("Content-Type", "application/json");
    EXPECT_TRUE(post->ResponseHeaders().empty()) << "no answer yet";
    post->Send();
    ASSERT_TRUE(PumpUntilDone(*post));

    ASSERT_EQ(peer.RequestCount(), 1u);
    const auto sent = peer.Requests()[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/interests");
    EXPECT_EQ(sent.body, body);
    EXPECT_EQ(sent.Header("content-type"), "application/json");

    EXPECT_EQ(post->ResponseCode(), 202);
    EXPECT_EQ(post->Text(), "taken");
    std::vector<std::pair<std::string, std::string>> ours;
    for (const auto& header : post->ResponseHeaders()) {
        // The server may add headers of its own, so only the X- ones set above are compared.
        if (header.first.starts_with("X-"))
            ours.push_back(header);
    }
    EXPECT_EQ(ours, reply.headers) << "a repeated name once per line, in the order sent";
    // Lookup by name ignores case and returns the first of repeated headers; the others are
    // reachable only through ResponseHeaders.
    EXPECT_EQ(post->GetResponseHeader("x-trace"), "one");
}

}  // namespace
