#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/backends/openxr/OpenXRLayer.h"
#include "platform/testing/TempDir.h"

namespace Lumo::XR::OpenXR {
namespace {

// The loader looks for the runtime named by XR_RUNTIME_JSON first; one that is not there is
// what a machine without any runtime looks like, whatever this machine has installed.
class NoRuntime {
public:
    NoRuntime() {
        const char* old = std::getenv("XR_RUNTIME_JSON");
        if (old) old_ = old;
        had_ = old != nullptr;
        setenv("XR_RUNTIME_JSON", (dir_.Str() + "/no-runtime.json").c_str(), 1);
    }
    ~NoRuntime() {
        if (had_)
            setenv("XR_RUNTIME_JSON", old_.c_str(), 1);
        else
            unsetenv("XR_RUNTIME_JSON");
    }

private:
    Testing::TempDir dir_;
    std::string old_;
    bool had_ = false;
};

TEST(OpenXRLayerTest, WithoutARuntimeThereIsNoLayerAndTheReasonSaysSo) {
    NoRuntime none;
    std::string error;
    EXPECT_EQ(OpenXRLayer::Create(error), nullptr);
    EXPECT_TRUE(error.starts_with("no OpenXR runtime is installed (")) << error;
    // Asking again gives the same answer; nothing was left half made.
    std::string again;
    EXPECT_EQ(OpenXRLayer::Create(again), nullptr);
    EXPECT_EQ(again, error);
}

}  // namespace
}  // namespace Lumo::XR::OpenXR
