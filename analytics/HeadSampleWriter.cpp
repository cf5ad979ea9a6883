/*
 * Moves samples from the calling thread to one worker through a queue guarded by mutex_. Submit
 * appends and signals wake_; Run takes the front sample, inserts it with the mutex released, and
 * signals idle_ once the queue is empty. The destructor sets stopping_ and joins, and Run returns
 * after it has drained the queue.
 */
#include "analytics/HeadSampleWriter.h"

#include <exception>
#include <utility>

#include "platform/core/Log.h"
#include "platform/sql/Database.h"
#include "platform/sql/Table.h"

namespace Lumo::CustomAnalytics {

HeadSampleWriter::HeadSampleWriter(const std::string& path) : path_(path), db_(Sql::Database::Open(path)) {
    Sql::Table<VideoSetHeatmapData>::CreateIfMissing(*db_);
    // Started last, so Run finds the database open and the table made, and an exception before
    // this point leaves no thread to join.
    thread_ = std::thread([this] { Run(); });
}

HeadSampleWriter::~HeadSampleWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void HeadSampleWriter::Submit(const VideoSetHeatmapData& sample) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(sample);
    }
    wake_.notify_one();
}

void HeadSampleWriter::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return pending_.empty() && !writing_; });
}

std::size_t HeadSampleWriter::Stored() const {
    std::lock_guard lock(mutex_);
    return stored_;
}

void HeadSampleWriter::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
        if (pending_.empty())
            return;  // stopping, and everything is stored
        VideoSetHeatmapData sample = std::move(pending_.front());
        pending_.pop_front();
        // The sample has already left pending_, so this flag is what keeps Flush waiting while the
        // insert runs unlocked.
        writing_ = true;
        lock.unlock();
        bool ok = true;
        try {
            Sql::Table<VideoSetHeatmapData>::Insert(*db_, sample);
        } catch (const std::exception& e) {
            ok = false;
            Log::Error(std::string("A head sample could not be stored: ") + e.what());
        }
        lock.lock();
        writing_ = false;
        stored_ += ok ? 1 : 0;
        if (pending_.empty())
            idle_.notify_all();
    }
}

}  // namespace Lumo::CustomAnalytics
