// StatusTextView: the one-line status text of the player's canvas, and the exception logger.
//
// Nearly every part of the player reports through it: WriteText shows a message for some
// seconds, coloured by its log type, and copies it to the log; a newer message cancels the
// display of an older one. With shouldDisplayOnlyErrorText set (the default) only errors are
// shown on screen; warnings and notes go to the log.
#pragma once

#include <exception>
#include <string>

#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"
#include "player/LogType.h"

namespace Lumo {

namespace UI {
class Text;
}

class StatusTextView : public Component, public Singleton<StatusTextView, SingletonPolicy::LatestWins> {
public:
    Color normalTextColor = Color::Black();
    bool shouldDisplayOnlyErrorText = true;

    void Awake() override;

    void WriteText(const std::string& text, float duration, LogType logType);
    // WriteText on the instance when there is one; otherwise only the log line.
    static void TryWriteText(const std::string& text, float duration, LogType logType);
    void ClearText();
    // One error log entry with the message of e and of each nested exception, one per line.
    static void LogException(const std::exception& e);

    const std::string& CurrentText() const;

private:
    Routine Display(std::string text, float duration, LogType logType);

    UI::Text* text_ = nullptr;
    RoutineHandle display_;
};

}  // namespace Lumo
