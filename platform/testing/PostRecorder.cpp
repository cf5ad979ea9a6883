/*
 * Records each POST and PUT it receives and answers with the reply the test last set. Serving
 * threads come in through Serve and the test through the other methods; mutex_ guards the
 * requests, the reply and the flags they share. Held answers wait on released_, which Release and
 * Stop both signal.
 */
#include "platform/testing/PostRecorder.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace Lumo::Testing {

namespace {

bool SameName(const std::string& a, const std::string& b) {
    // Equal sizes are checked first, so std::equal can't read past the end of b. The casts are
    // needed because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string PostRecorder::Request::Header(const std::string& name) const {
    // When a header was sent more than once, the first one wins.
    for (const auto& [key, value] : headers) {
        if (SameName(key, name))
            return value;
    }
    return {};
}

PostRecorder::PostRecorder() {
    Start(0);
}

PostRecorder::~PostRecorder() {
    Stop();
}

void PostRecorder::Start(int port) {
    {
        std::lock_guard lock(mutex_);
        // Left set from an earlier Stop, this flag would let requests through after a Restart even
        // while holding.
        stopping_ = false;
    }
    http_.Start({LoopbackServer::Method::Post, LoopbackServer::Method::Put},
                [this](const httplib::Request& request, httplib::Response& response) { Serve(request, response); },
                port);
}

void PostRecorder::Stop() {
    {
        std::lock_guard lock(mutex_);
        // The flag must be set and the waiters woken before http_.Stop joins the serving thread,
        // or a held answer would block it. Setting it under the mutex keeps a handler from missing
        // the wake-up between its check and its sleep. holding_ stays as it was, so a hold
        // outlives a Restart.
        stopping_ = true;
    }
    released_.notify_all();
    http_.Stop();
}

void PostRecorder::Restart() {
    Stop();
    Start(http_.Port());
}

std::string PostRecorder::Url(const std::string& path) const {
    return http_.Url(path);
}

void PostRecorder::SetReply(Reply reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

void PostRecorder::SetStatus(int status) {
    std::lock_guard lock(mutex_);
    // Headers and body of the last SetReply stay in force.
    reply_.status = status;
}

void PostRecorder::Hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
}

void PostRecorder::Release() {
    {
        std::lock_guard lock(mutex_);
        holding_ = false;
    }
    released_.notify_all();
}

std::vector<PostRecorder::Request> PostRecorder::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t PostRecorder::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

std::size_t PostRecorder::HeldCount() const {
    std::lock_guard lock(mutex_);
    return held_;
}

void PostRecorder::Serve(const httplib::Request& request, httplib::Response& response) {
    Request recorded;
    recorded.method = request.method;
    recorded.path = request.path;
    for (const auto& [name, value] : request.headers) recorded.headers.emplace_back(name, value);
    recorded.body = request.body;

    Reply reply;
    {
        std::unique_lock lock(mutex_);
        requests_.push_back(std::move(recorded));
        if (holding_) {
            // Recording and counting happen under one lock, so a test that sees HeldCount() at 1
            // also finds that request in Requests().
            ++held_;
            released_.wait(lock, [this] { return stopping_ || !holding_; });
            --held_;
        }
        // Copied after the wait: with Hold(), a request, SetStatus(503) and Release(), that
        // request is answered with 503.
        reply = reply_;
    }
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers) response.set_header(name, value);
    response.set_content(reply.body, reply.contentType);
}

}  // namespace Lumo::Testing
