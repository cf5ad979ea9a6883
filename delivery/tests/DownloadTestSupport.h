// Shared set-up of the download tests: a content store on loopback, a cache in a temporary
// folder, and an engine on the virtual clock with the download manager on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "delivery/FileDownloadManager.h"
#include "delivery/FileDownloadSync.h"
#include "platform/core/Time.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/io/Http.h"
#include "platform/scene/Engine.h"
#include "platform/testing/ContentStore.h"
#include "platform/testing/TempDir.h"

namespace Lumo::Testing {

inline std::string RandomContent(size_t size, unsigned seed = 1) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes) b = static_cast<char>(random() & 0xFF);
    return bytes;
}

inline std::uint64_t Fnv1a(const std::string& bytes) {
    std::uint64_t hash = 1469598103934665603ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// How a download ended, as its listener heard it.
struct Outcome {
    int calls = 0;
    Cache::DownloadResult result = Cache::DownloadResult::InProgress;
    std::string path;

    Cache::DownloadCallback Listener() {
        return [this](Cache::DownloadResult r, const std::string& p) {
            ++calls;
            result = r;
            path = p;
        };
    }
    bool Heard() const { return calls > 0; }
};

class DownloadFixture : public ::testing::Test {
protected:
    void SetUp() override {
        IO::Application::SetPersistentDataPath(cacheRoot_);
        manager_ = &engine_.CreateObject("Downloads").AddComponent<Cache::FileDownloadManager>();
    }
    void TearDown() override {
        // The flushes of this test's files end before its folder goes.
        Cache::FileDownloadSync::Instance().WaitForPendingSyncs();
        IO::Application::Reset();
    }

    // Runs frames until done holds. Frames wait for the network while a request runs, so a
    // transfer takes a few frames of virtual time, however slowly the machine goes.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 4000) {
        return engine_.RunUntil(done, maxFrames, [] { IO::Http::WaitForActivity(0.05); });
    }

    std::string CachePath(const std::string& endpoint) const { return cacheRoot_ + endpoint; }
    // The file an unfinished download of the endpoint leaves beside its cache path.
    std::string PartialPath(const std::string& endpoint) const { return CachePath(endpoint) + ".part"; }
    std::string InfoPath(const std::string& endpoint) const { return CachePath(endpoint) + ".part.info"; }
    // The marker of a finished download whose flush to disk has not ended.
    std::string MarkerPath(const std::string& endpoint) const { return CachePath(endpoint) + ".syncing"; }
    std::string PutInCache(const std::string& endpoint, const std::string& content) const {
        return dir_.Write("cache" + endpoint, content);
    }
    std::string PutPartial(const std::string& endpoint, const std::string& content) const {
        return dir_.Write("cache" + endpoint + ".part", content);
    }

    TempDir dir_;
    std::string storeRoot_ = (dir_.Path() / "store").string();
    std::string cacheRoot_ = (dir_.Path() / "cache").string();
    ContentStore store_{storeRoot_};
    Engine engine_{std::make_unique<VirtualClock>()};
    Cache::FileDownloadManager* manager_ = nullptr;
};

}  // namespace Lumo::Testing
