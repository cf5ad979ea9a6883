/*
 * Creates a randomly named folder below the system's temporary directory, reads and writes files
 * in it byte for byte, and deletes the whole tree on destruction.
 */
#include "platform/testing/TempDir.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace Lumo::Testing {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("lumo-test-" + std::to_string(rd()));
        // create_directory returns false when the name is already taken, so another run's folder
        // is not adopted and a new name is drawn. Other failures throw from here without a retry.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("could not create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& relative, const std::string& content) const {
    auto full = path_ / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out << content;
    return full.string();
}

std::string TempDir::Read(const std::string& relative) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path_ / relative, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace Lumo::Testing
