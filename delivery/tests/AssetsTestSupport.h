// Helpers for the asset-source tests: zip files written with libzip, a look at every file
// below a folder, and a fixture that points the application's folders into a fresh temporary
// folder and runs an engine on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "delivery/AssetsCacheController.h"
#include "platform/io/Application.h"
#include "platform/scene/Engine.h"
#include "platform/testing/TempDir.h"

namespace Lumo::Testing {

// Writes a zip holding the entries (name → content); stored uncompressed when `store`.
void WriteZip(const std::string& path, const std::map<std::string, std::string>& entries, bool store = false);

// Relative path → content of every regular file below the folder.
std::map<std::string, std::string> Snapshot(const std::string& folder);
// Relative paths of every file below the folder whose name is `name`.
std::vector<std::string> FindNamed(const std::string& folder, const std::string& name);

std::string ReadFile(const std::string& path);

class AssetsTest : public ::testing::Test {
protected:
    AssetsTest();
    ~AssetsTest() override;

    // A controller on a fresh object; Start runs with the next frame.
    Cache::AssetsCacheController& AddController();

    TempDir temp_;
    std::string root_;             // persistent data
    std::string streamingAssets_;  // streaming assets
    std::string data_;             // the program's folder
    Engine engine_;
};

}  // namespace Lumo::Testing
