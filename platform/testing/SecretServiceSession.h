// SecretServiceSession: a private desktop keyring for tests: a D-Bus session bus of its own
// (dbus-daemon with a configuration that activates no services) and gnome-keyring-daemon's
// secrets component on it, unlocked with a test password, all inside a temporary folder.
//
// While it lives, DBUS_SESSION_BUS_ADDRESS names its bus (the earlier value comes back when it
// goes). Stopping it, or destroying it, ends both processes. Start() throws std::runtime_error
// with the reason when a program is missing or does not come up; tests skip then.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/testing/TempDir.h"

namespace Lumo::Testing {

class SecretServiceSession {
public:
    SecretServiceSession();
    ~SecretServiceSession();
    SecretServiceSession(const SecretServiceSession&) = delete;
    SecretServiceSession& operator=(const SecretServiceSession&) = delete;

    void Start();
    // Ends the keyring daemon only: the bus stays, the Secret Service is gone from it.
    void StopKeyring();
    void Stop();

    const std::string& BusAddress() const { return address_; }
    // The folder gnome-keyring keeps its keyring files in.
    std::string KeyringFolder() const;

private:
    TempDir dir_;
    std::string address_;
    pid_t bus_ = -1;
    pid_t keyring_ = -1;
    std::optional<std::string> previousAddress_;
    bool addressSet_ = false;
};

}  // namespace Lumo::Testing
