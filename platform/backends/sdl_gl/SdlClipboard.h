// SdlClipboard: the system clipboard through SDL, which the window installs as the Clipboard of
// the run while it is open (SDL's clipboard needs its video subsystem).
#pragma once

#include <string>

#include "platform/input/Clipboard.h"

namespace Lumo::SdlGl {

class SdlClipboard : public Clipboard {
public:
    SdlClipboard() { Clipboard::SetCurrent(this); }
    ~SdlClipboard() override;
    SdlClipboard(const SdlClipboard&) = delete;
    SdlClipboard& operator=(const SdlClipboard&) = delete;

    std::string GetText() override;
    void SetText(const std::string& text) override;
};

}  // namespace Lumo::SdlGl
