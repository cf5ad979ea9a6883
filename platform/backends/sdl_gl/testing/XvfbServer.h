// XvfbServer: a private X server without a screen for tests that open windows.
//
// Starts Xvfb on a display number it picks itself (free at that moment), waits until the
// server accepts clients, points $DISPLAY at it and asks Mesa for its software renderer;
// the server is stopped, and $DISPLAY restored, when the object goes. Tests skip when Xvfb is
// not installed:
//
//     XvfbServer x;
//     if (!x.Running()) GTEST_SKIP() << x.Problem();
#pragma once

#include <sys/types.h>
#include <string>

namespace Lumo::SdlGl::Testing {

class XvfbServer {
public:
    explicit XvfbServer(const std::string& screen = "1280x720x24");
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Running() const { return pid_ > 0 && !display_.empty(); }
    // Why the server is not running.
    const std::string& Problem() const { return problem_; }
    // ":N"
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string problem_;
    std::string previousDisplay_;
    bool hadDisplay_ = false;
};

}  // namespace Lumo::SdlGl::Testing
