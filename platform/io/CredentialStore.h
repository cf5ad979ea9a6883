// CredentialStore: the protected place for secrets such as the account token, kept out of the
// preferences, the log and every plain file.
//
// Values go to the desktop's Secret Service (a keyring such as gnome-keyring) through libsecret,
// as items of the schema "org.lumo.Credentials" with one attribute, "key". The service is looked
// for on the session bus named by DBUS_SESSION_BUS_ADDRESS, else at $XDG_RUNTIME_DIR/bus; no bus
// is ever launched for it. When none is reachable, or a call to it fails, the store keeps its
// values in memory for the rest of the run and says so once, as a warning; nothing is written
// anywhere then, so the viewer signs in again next time.
//
// Calls block while the keyring answers (a local D-Bus round trip). Current() is the
// process-wide store, made on first use; tests install their own with SetCurrent.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace Lumo::IO {

class CredentialStore {
public:
    static constexpr const char* kSchemaName = "org.lumo.Credentials";

    enum class Backend {
        SecretService,  // the desktop's keyring, else memory with a warning
        Memory,         // memory only, without a word (tests that must not touch a keyring)
    };

    // The bus is looked for on first use, not here.
    explicit CredentialStore(Backend backend = Backend::SecretService);
    ~CredentialStore();
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    // Keeps the value under the key; false when it could only be kept in memory.
    bool Set(const std::string& key, const std::string& value);
    // The value under the key; empty when there is none.
    std::string Get(const std::string& key);
    void Delete(const std::string& key);
    // Whether the values live in the Secret Service (false once the store fell back to memory).
    bool IsProtected();

    static CredentialStore& Current();
    // Installs the process-wide store; nullptr goes back to the one made on first use.
    static void SetCurrent(CredentialStore* store);

private:
    struct Service;
    // The Secret Service, connected on first use; null once the store keeps values in memory.
    Service* Connected();
    void FallBack(const std::string& reason);

    std::unique_ptr<Service> service_;
    bool triedService_ = false;
    bool warned_ = false;
    std::map<std::string, std::string> memory_;
};

}  // namespace Lumo::IO
