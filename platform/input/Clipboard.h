// Clipboard: the text the system's clipboard holds, which text fields copy to and paste from.
//
// The window backend installs the system's own clipboard while its window is open; without one
// (headless runs and tests) a clipboard kept in this process stands in, so copy and paste work
// between the fields of one run.
#pragma once

#include <string>

namespace Lumo {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::string GetText() = 0;
    virtual void SetText(const std::string& text) = 0;

    // The installed clipboard, else the process's own.
    static Clipboard& Current();
    // Installs a clipboard (nullptr: the process's own again). The caller keeps it alive
    // while it is installed.
    static void SetCurrent(Clipboard* clipboard);
};

}  // namespace Lumo
