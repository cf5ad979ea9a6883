// AnalyticsServer: a real analytics server on 127.0.0.1 for tests. It takes the recorder's PUT,
// parses the JSON body and checks its shape against the upload format, and answers as the test
// asks: 200, 500, a 200 whose body is cut off, nothing at all, or late.
//
// It runs in the test's own process (cpp-httplib on threads of its own) on a free port. The
// format it checks is written out here on its own, as the server's side of the contract: one
// object with the lists "Session", "DeviceInfo", "ExperienceSeen", "VideoSetSeen",
// "LikedExperienceVideoSet", "VideoSetHeatmapData", "Experience", "VideoSet" in that order, each
// an array of objects whose keys are the row's columns with a leading underscore, in column
// order, numbers and strings as the columns are.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/testing/LoopbackServer.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace Lumo::Testing {

class AnalyticsServer {
public:
    enum class Answer {
        Accept,       // 200
        ServerError,  // 500
        CutAnswer,    // a 200 status line and length, then the connection closes before the body
        NoAnswer,     // reads the request and stays silent until ReleaseHangs() or Stop()
    };

    struct Upload {
        std::string method;
        std::string path;
        std::string contentType;
        std::size_t bytes = 0;
        // Empty when the body has the upload's shape; else what is wrong with it.
        std::string problem;
        // The "_id" of every row, per list.
        std::map<std::string, std::vector<std::int64_t>> ids;
        // Every row as its members' text ("_experienceName" -> "Tour"), per list.
        std::map<std::string, std::vector<std::map<std::string, std::string>>> rows;
        std::size_t RowCount() const;
    };

    AnalyticsServer();
    ~AnalyticsServer();
    AnalyticsServer(const AnalyticsServer&) = delete;
    AnalyticsServer& operator=(const AnalyticsServer&) = delete;

    // "http://127.0.0.1:PORT" + path.
    std::string Url(const std::string& path = "/api/analytics") const;

    void SetAnswer(Answer answer);
    // Answers wait until ReleaseAnswers() (or Stop()), so a test can act while an upload is on
    // its way.
    void HoldAnswers();
    void ReleaseAnswers();
    void ReleaseHangs();
    // Each answer comes this many milliseconds late.
    void SetDelay(int milliseconds);

    std::vector<Upload> Uploads() const;
    // Waits until that many uploads have arrived (or the seconds pass); returns whether they did.
    bool WaitForUploads(std::size_t count, double seconds) const;

    void Stop();

private:
    void Serve(const httplib::Request& request, httplib::Response& response);

    LoopbackServer http_{"analytics server"};

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Upload> uploads_;
    Answer answer_ = Answer::Accept;
    bool holding_ = false;
    bool stopping_ = false;
    std::size_t hangGeneration_ = 0;
    int delayMs_ = 0;
};

// Checks a body against the upload format; fills the upload's ids and rows. Empty when it fits.
std::string CheckAnalyticsBody(const std::string& body, AnalyticsServer::Upload& upload);

}  // namespace Lumo::Testing
