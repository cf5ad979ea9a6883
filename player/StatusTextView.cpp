/*
 * Shows one message at a time on the text component and writes it to the log. WriteText replaces
 * the running Display routine, which sets text and colour, logs, waits and then clears the text.
 * TryWriteText is the static way in and needs no view: it forwards to an active instance or only
 * logs.
 */
#include "player/StatusTextView.h"

#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

namespace Lumo {

namespace {
// CurrentText returns a reference, so the empty case needs a string that outlives the call.
const std::string kEmpty;
}

void StatusTextView::Awake() {
    ClaimInstance();
    text_ = GetComponent<UI::Text>();
    if (text_) text_->text.clear();
}

const std::string& StatusTextView::CurrentText() const { return text_ ? text_->text : kEmpty; }

void StatusTextView::WriteText(const std::string& text, float duration, LogType logType) {
    // Also cancels the old message's pending clear: if A is shown for 5 s and B arrives after 2 s,
    // A's timer cannot wipe B.
    display_.Stop();
    if (!IsActiveAndEnabled()) {
        // An inactive status line cannot run its timer; the message still reaches the log.
        TryWriteText(text, duration, logType);
        return;
    }
    display_ = StartRoutine(Display(text, duration, logType));
}

Routine StatusTextView::Display(std::string text, float duration, LogType logType) {
    if (!shouldDisplayOnlyErrorText && text_) text_->text = text;
    switch (logType) {
        case LogType::Error:
            // Errors write their text here because the line above the switch skips it when
            // shouldDisplayOnlyErrorText is set.
            if (text_) {
                text_->text = text;
                text_->color = Color::Red();
            }
            Log::Error(text);
            break;
        case LogType::Warning:
            if (text_) text_->color = Color::Yellow();
            Log::Warning(text);
            break;
        default:
            if (text_) text_->color = normalTextColor;
            Log::Info(text);
            break;
    }
    co_await WaitForSeconds(duration);
    if (text_) text_->text.clear();
}

void StatusTextView::TryWriteText(const std::string& text, float duration, LogType logType) {
    StatusTextView* view = instance();
    // WriteText on an inactive view calls back into this method; requiring an active view here
    // keeps the two from calling each other endlessly.
    if (view && view->IsActiveAndEnabled()) {
        view->WriteText(text, duration, logType);
        return;
    }
    switch (logType) {
        case LogType::Warning:
            Log::Warning(text);
            break;
        case LogType::Log:
            Log::Info(text);
            break;
        default:
            Log::Error(text);
            break;
    }
}

void StatusTextView::ClearText() {
    display_.Stop();
    if (text_) {
        text_->text.clear();
        text_->color = Color::White();
    }
}

void StatusTextView::LogException(const std::exception& e) { Log::Error(DescribeException(e)); }

}  // namespace Lumo
