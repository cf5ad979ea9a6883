/*
 * Records the requests sent to a loopback HTTP server, checks each PUT body against a fixed table
 * of lists and columns, and answers as the test has set. Serve builds an Upload, appends it under
 * mutex_, waits out any hold or hang, and then writes the response. The test's calls change the
 * same state under the same mutex. One condition variable, changed_, serves held answers, hung
 * answers and WaitForUploads, so signals go to all waiters and each rechecks its own condition. A
 * body that fails the check is still recorded and still gets the configured answer; the verdict is
 * found only in Upload::problem.
 */
#include "platform/testing/AnalyticsServer.h"

#include <httplib.h>
#include <simdjson.h>

#include <chrono>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace Lumo::Testing {

namespace {

enum class Kind { Number, String };

struct ListFormat {
    const char* name;
    std::vector<std::pair<const char*, Kind>> members;
};

// The order of entries is part of the check: CheckAnalyticsBody compares lists and members by
// position, so moving an entry changes which bodies pass.
const std::vector<ListFormat>& UploadFormat() {
    constexpr Kind N = Kind::Number, S = Kind::String;
    static const std::vector<ListFormat> format = {
        {"Session", {{"_id", N}, {"_deviceId", N}, {"_email", S}, {"_timeStamp", S}, {"_sessionDurationMinutes", N}, {"_appName", S}}},
        {"DeviceInfo", {{"_id", N}, {"_sessionId", N}, {"_deviceModel", S}, {"_deviceUniqueIdentifier", S}, {"_graphicsDeviceName", S}, {"_deviceLocation", S}}},
        {"ExperienceSeen", {{"_id", N}, {"_sessionId", N}, {"_experienceName", S}, {"_timeStamp", S}, {"_totalMinutes", N}, {"_experienceId", N}}},
        {"VideoSetSeen", {{"_id", N}, {"_experienceSeenId", N}, {"_videoSetName", S}, {"_timeStamp", S}, {"_totalSeconds", N}, {"_videoSetURLEndpoint", S}, {"_videoSetId", N}}},
        {"LikedExperienceVideoSet", {{"_id", N}, {"_videoSetId", N}, {"_videoSetLikedDate", S}}},
        {"VideoSetHeatmapData", {{"_id", N}, {"_videoSetId", N}, {"_timeStamp", N}, {"_verticalAxis", N}, {"_horizontalAxis", N}}},
        {"Experience", {{"_id", N}, {"_experienceName", S}, {"_totalTimesSeen", N}, {"_totalMinutes", N}}},
        {"VideoSet", {{"_id", N}, {"_videoSetName", S}, {"_totalTimesSeen", N}, {"_totalMinutes", N}, {"_experienceId", N}, {"_videoSetURLEndpoint", S}}},
    };
    return format;
}

std::string NumberText(simdjson::dom::element value) {
    switch (value.type()) {
        case simdjson::dom::element_type::INT64: return std::to_string(std::int64_t(value));
        case simdjson::dom::element_type::UINT64: return std::to_string(std::uint64_t(value));
        default: {
            char text[64];
            std::snprintf(text, sizeof text, "%.9g", double(value));
            return text;
        }
    }
}

}  // namespace

std::size_t AnalyticsServer::Upload::RowCount() const {
    std::size_t count = 0;
    for (const auto& [name, list] : ids) count += list.size();
    return count;
}

// Walks the body once and returns at the first mismatch. What was read before it stays in upload,
// so ids and rows are complete only when the result is empty. Names and strings are copied because
// the parsed elements point into the local parser.
std::string CheckAnalyticsBody(const std::string& body, AnalyticsServer::Upload& upload) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(body).get(root) != simdjson::SUCCESS)
        return "the body is not JSON";
    simdjson::dom::object object;
    if (root.get_object().get(object) != simdjson::SUCCESS)
        return "the body is not an object";
    const auto& format = UploadFormat();
    std::size_t index = 0;
    for (auto [key, value] : object) {
        if (index >= format.size())
            return "unexpected member \"" + std::string(key) + "\"";
        const ListFormat& list = format[index++];
        // index has already moved on, so the message counts from 1: a body that starts with
        // "DeviceInfo" gives: member 1 is "DeviceInfo", not "Session".
        if (key != list.name)
            return "member " + std::to_string(index) + " is \"" + std::string(key) + "\", not \"" + list.name + "\"";
        simdjson::dom::array rows;
        if (value.get_array().get(rows) != simdjson::SUCCESS)
            return std::string("\"") + list.name + "\" is not an array";
        // Indexing creates the entry even for an empty array, so a list sent without rows still
        // appears in both maps.
        auto& ids = upload.ids[list.name];
        auto& texts = upload.rows[list.name];
        for (simdjson::dom::element row : rows) {
            simdjson::dom::object fields;
            if (row.get_object().get(fields) != simdjson::SUCCESS)
                return std::string("a row of \"") + list.name + "\" is not an object";
            std::map<std::string, std::string> text;
            std::size_t m = 0;
            for (auto [name, field] : fields) {
                // Comparing by place catches unknown, swapped and repeated members alike. A row
                // that ends early gets through this loop and is caught by the count after it.
                if (m >= list.members.size() || name != list.members[m].first)
                    return std::string("a row of \"") + list.name + "\" has \"" + std::string(name) + "\" at place " +
                           std::to_string(m + 1);
                const bool isString = field.type() == simdjson::dom::element_type::STRING;
                const bool isNumber = field.is_number();
                if (list.members[m].second == Kind::String ? !isString : !isNumber)
                    return std::string("\"") + list.name + "." + std::string(name) + "\" has the wrong type";
                text[std::string(name)] = isString ? std::string(std::string_view(field)) : NumberText(field);
                // Member 0 is "_id" in each list of the table. It is stored before the rest of the
                // row is checked, so a row that fails later leaves an id without an entry in rows.
                if (m == 0)
                    ids.push_back(std::int64_t(field.get_double().value()));
                ++m;
            }
            if (m != list.members.size())
                return std::string("a row of \"") + list.name + "\" has " + std::to_string(m) + " members";
            texts.push_back(std::move(text));
        }
    }
    if (index != format.size())
        return "the body has " + std::to_string(index) + " lists, not " + std::to_string(format.size());
    return {};
}

AnalyticsServer::AnalyticsServer() {
    // POST and GET are taken too, so that a request with the wrong method reaches Serve and is
    // recorded with its problem.
    http_.Start({LoopbackServer::Method::Put, LoopbackServer::Method::Post, LoopbackServer::Method::Get},
                [this](const httplib::Request& request, httplib::Response& response) { Serve(request, response); });
}

AnalyticsServer::~AnalyticsServer() {
    // The mutex, the condition variable and the uploads are declared after http_ and so destroyed
    // before it; serving has to end while they still exist.
    Stop();
}

std::string AnalyticsServer::Url(const std::string& path) const {
    return http_.Url(path);
}

void AnalyticsServer::SetAnswer(Answer answer) {
    std::lock_guard lock(mutex_);
    answer_ = answer;
}

void AnalyticsServer::HoldAnswers() {
    std::lock_guard lock(mutex_);
    holding_ = true;
}

void AnalyticsServer::ReleaseAnswers() {
    {
        std::lock_guard lock(mutex_);
        holding_ = false;
    }
    changed_.notify_all();
}

void AnalyticsServer::ReleaseHangs() {
    {
        std::lock_guard lock(mutex_);
        // A count rather than a flag: requests hanging now see it change, while one that starts to
        // hang later waits for the next release.
        ++hangGeneration_;
    }
    changed_.notify_all();
}

void AnalyticsServer::SetDelay(int milliseconds) {
    std::lock_guard lock(mutex_);
    delayMs_ = milliseconds;
}

std::vector<AnalyticsServer::Upload> AnalyticsServer::Uploads() const {
    std::lock_guard lock(mutex_);
    return uploads_;
}

bool AnalyticsServer::WaitForUploads(std::size_t count, double seconds) const {
    std::unique_lock lock(mutex_);
    // Counts requests of any accepted method and shape, so a test that needs a well-formed upload
    // must look at its problem as well.
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return uploads_.size() >= count; });
}

void AnalyticsServer::Stop() {
    {
        std::lock_guard lock(mutex_);
        // Handlers waiting for a release are let go before http_.Stop() is called, so stopping
        // does not depend on the test having released them.
        stopping_ = true;
        holding_ = false;
        ++hangGeneration_;
    }
    changed_.notify_all();
    http_.Stop();
}

void AnalyticsServer::Serve(const httplib::Request& request, httplib::Response& response) {
    Upload upload;
    upload.method = request.method;
    upload.path = request.path;
    upload.contentType = request.get_header_value("Content-Type");
    upload.bytes = request.body.size();
    if (request.method != "PUT")
        upload.problem = "the method is " + request.method + ", not PUT";
    else
        upload.problem = CheckAnalyticsBody(request.body, upload);
    Answer answer;
    int delay;
    {
        std::unique_lock lock(mutex_);
        // Recorded before any wait, so WaitForUploads can return while this answer is still held.
        uploads_.push_back(upload);
        changed_.notify_all();
        changed_.wait(lock, [&] { return !holding_ || stopping_; });
        // Read after the hold, so an answer set meanwhile counts: HoldAnswers, a request,
        // SetAnswer(ServerError), ReleaseAnswers gives that request a 500.
        answer = answer_;
        delay = delayMs_;
        if (answer == Answer::NoAnswer) {
            const std::size_t generation = hangGeneration_;
            changed_.wait(lock, [&] { return hangGeneration_ != generation || stopping_; });
        }
    }
    // The mutex is free by now, so a late answer does not block other requests or the test's own
    // calls.
    if (delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    switch (answer) {
        case Answer::Accept:
            response.status = 200;
            response.set_content("{}", "application/json");
            return;
        case Answer::ServerError:
            response.status = 500;
            response.set_content("server error", "text/plain");
            return;
        case Answer::CutAnswer:
        case Answer::NoAnswer:
            // A status and a length, then the connection ends without the body: no answer the
            // client may count as accepted.
            response.status = 200;
            response.set_content_provider(
                100, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
    }
}

}  // namespace Lumo::Testing
