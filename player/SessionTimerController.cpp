#include "player/SessionTimerController.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "player/ISessionTimerView.h"

namespace Lumo::Player::SessionTimer {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// What a log line quotes of a file: its text without surrounding space, cut so that a large
// file does not fill the log.
std::string Quoted(std::string text) {
    constexpr size_t kMost = 40;
    while (!text.empty() && IsSpace(text.back())) text.pop_back();
    while (!text.empty() && IsSpace(text.front())) text.erase(text.begin());
    return "\"" + (text.size() > kMost ? text.substr(0, kMost) + "..." : text) + "\"";
}

std::string Seconds(float value) {
    std::string text = std::to_string(value);
    // "600.000000" reads better as "600".
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text + " s";
}

}  // namespace

float SessionTimerController::ParseSessionLength(const std::string& text, float fallback, std::string& problem) {
    problem.clear();
    size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    if (begin == end) return fallback;
    // from_chars reads the C locale's form whatever the process locale says: "90.5", never
    // "90,5". It takes no leading '+', which a hand-written file may carry.
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    if (*first == '+' && last - first > 1 && first[1] != '-') ++first;
    float value = 0;
    const auto [stop, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        problem = "is not finite";
        return fallback;
    }
    if (error != std::errc() || stop != last) {
        problem = "is not a number";
        return fallback;
    }
    if (!std::isfinite(value)) {
        problem = "is not finite";
        return fallback;
    }
    return value == 0 ? fallback : value;
}

void SessionTimerController::Awake() {
    view_ = GetComponent<ISessionTimerView>();
    if (!view_) Log::Warning("SessionTimerController on \"" + gameObject().name() + "\" has no view");
    ReadSessionLength();
}

void SessionTimerController::ReadSessionLength() {
    finalTimerTimeInSeconds = defaultTimeInSeconds;
    if (CustomTimerTimeFileRelativePath.empty()) return;
    const std::optional<std::string> text =
        Cache::ReadFileFromRelativePath::GetFileStringFromPath(CustomTimerTimeFileRelativePath, pathIsRelativeTo);
    if (!text) return;
    std::string problem;
    finalTimerTimeInSeconds = ParseSessionLength(*text, defaultTimeInSeconds, problem);
    if (!problem.empty()) {
        const std::string path =
            Cache::ReadFileFromRelativePath::GetFinalPathFromRelative(CustomTimerTimeFileRelativePath, pathIsRelativeTo);
        Log::Warning("The session length " + Quoted(*text) + " in \"" + path + "\" " + problem + "; the session lasts " +
                     Seconds(defaultTimeInSeconds));
    }
}

void SessionTimerController::StartNewTimer() {
    countdownTimeLeft = finalTimerTimeInSeconds;
    countdown_.Stop();
    currentTimerIsPaused = false;
    if (view_) view_->StartTimer(countdownTimeLeft);
    countdown_ = StartRoutine(Countdown());
}

void SessionTimerController::TimerCountdownOver() {
    onCountdownOver.RaiseGuarded([](const std::exception& e) {
        Log::Error("Exception caught when invoking onCountdownOver in SessionTimerController: " + DescribeException(e));
    });
}

Routine SessionTimerController::Countdown() {
    while (true) {
        if (countdownTimeLeft < 0) {
            // Forgotten before the end is announced: a listener that starts the next session
            // gets a countdown of its own that this one must not clear.
            countdown_ = {};
            if (view_) view_->EndTimer();
            TimerCountdownOver();
            co_return;
        }
        if (currentTimerIsPaused) {
            co_await WaitForSeconds(kStep);
            continue;
        }
        if (view_) view_->DisplayTimeLeft(countdownTimeLeft);
        const double from = Time().time;
        if (countdownTimeLeft > kStep) {
            co_await WaitForSeconds(kStep);
        } else {
            co_await NextFrame();
        }
        // The wait ends in the first frame at or past its time, so what passed is taken off,
        // not the quarter second asked for.
        countdownTimeLeft -= static_cast<float>(Time().time - from);
    }
}

}  // namespace Lumo::Player::SessionTimer
