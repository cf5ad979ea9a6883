// HeadSampleWriter: stores head samples from a thread of its own, so the frame that takes a
// sample only hands it over instead of waiting for SQLite's commit (tens of microseconds on a
// slow disk, twice a second for as long as a set plays).
//
// It holds its own connection to the database file; each sample is inserted and committed on
// its own as soon as it arrives, so a crash loses at most the sample being handed over. Flush
// waits until every sample handed over is stored; the destructor stores what is left first.
// A sample that can't be stored is logged and dropped; the writer goes on with the next.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "analytics/AnalyticsRecords.h"

namespace Lumo::Sql {
class Database;
}

namespace Lumo::CustomAnalytics {

class HeadSampleWriter {
public:
    // Opens its connection to the file at `path`; raises Sql::SqlError when it can't.
    explicit HeadSampleWriter(const std::string& path);
    ~HeadSampleWriter();
    HeadSampleWriter(const HeadSampleWriter&) = delete;
    HeadSampleWriter& operator=(const HeadSampleWriter&) = delete;

    const std::string& Path() const { return path_; }

    void Submit(const VideoSetHeatmapData& sample);
    // Returns once every sample submitted before the call is stored or has failed. Never call
    // it inside a write transaction on another connection to the file: the writer would wait
    // for that transaction's lock.
    void Flush();
    // Samples stored since the writer was made.
    std::size_t Stored() const;

private:
    void Run();

    std::string path_;
    std::unique_ptr<Sql::Database> db_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<VideoSetHeatmapData> pending_;
    bool writing_ = false;
    bool stopping_ = false;
    std::size_t stored_ = 0;
    std::thread thread_;
};

}  // namespace Lumo::CustomAnalytics
