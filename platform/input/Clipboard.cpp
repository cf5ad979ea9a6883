/*
 * Picks the clipboard in use: the installed one, or else one that merely keeps its text in memory.
 */
#include "platform/input/Clipboard.h"

namespace Lumo {

namespace {

class ProcessClipboard : public Clipboard {
public:
    std::string GetText() override { return text_; }
    void SetText(const std::string& text) override { text_ = text; }

private:
    std::string text_;
};

ProcessClipboard& Own() {
    // Made on first use and kept from then on, so copied text is still there for a later paste.
    static ProcessClipboard clipboard;
    return clipboard;
}

Clipboard* installed = nullptr;

}  // namespace

Clipboard& Clipboard::Current() {
    return installed ? *installed : Own();
}

void Clipboard::SetCurrent(Clipboard* clipboard) {
    installed = clipboard;
}

}  // namespace Lumo
