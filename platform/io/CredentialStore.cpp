/*
 * Keeps secrets in the desktop keyring through libsecret, with a map in memory as the substitute.
 * Set(), Get() and Delete() ask Connected() for the service; the first request tries to connect
 * and later ones reuse the outcome. A failed call goes through FallBack(), which drops the
 * connection for good, so a store moves only from keyring to memory and never back. Values already
 * in the keyring are not copied into the map when that happens.
 */
#include "platform/io/CredentialStore.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/core/Log.h"

namespace Lumo::IO {

namespace {

const SecretSchema& Schema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = CredentialStore::kSchemaName;
        // Without flags libsecret matches the schema name as well as the attributes, so an item
        // another program stored under the same "key" is not found.
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
        // The entry with a null name ends the attribute list.
        s.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return schema;
}

// The reason of a failed call, taken over (and freed) from GLib.
std::string TakeMessage(GError*& error) {
    // The text is copied first because it belongs to the error freed below.
    std::string message = error != nullptr && error->message != nullptr ? error->message : "unknown error";
    if (error != nullptr)
        g_error_free(error);
    // GLib expects a null error variable at the start of a call, so clearing it lets the caller
    // use it again.
    error = nullptr;
    return message;
}

// Whether a session bus can be found without launching one: GLib would otherwise start a bus
// through dbus-launch, a process nobody would end.
bool SessionBusConfigured() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address != nullptr && *address != '\0')
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    return runtime != nullptr && *runtime != '\0' && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

// Owns the attribute table that identifies one item by its key, and releases it on every way out
// of the scope. The trailing nullptr in the constructor ends libsecret's variable argument list.
class Attributes {
public:
    explicit Attributes(const std::string& key)
        : table_(secret_attributes_build(&Schema(), "key", key.c_str(), nullptr)) {}
    ~Attributes() {
        if (table_ != nullptr)
            g_hash_table_unref(table_);
    }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
    GHashTable* get() const { return table_; }

private:
    GHashTable* table_;
};

// This pointer does not own the store: whoever installs one has to keep it alive until another, or
// nullptr, replaces it.
CredentialStore* current = nullptr;

}  // namespace

// Holds the references taken while connecting. Both start null, so a Service abandoned halfway
// releases only what it got.
struct CredentialStore::Service {
    GDBusConnection* connection = nullptr;
    SecretService* service = nullptr;

    ~Service() {
        if (service != nullptr)
            g_object_unref(service);
        if (connection != nullptr)
            g_object_unref(connection);
    }
};

// The Memory backend counts as already tried, so Connected() returns null at once and FallBack()
// with its warning is never reached.
CredentialStore::CredentialStore(Backend backend) : triedService_(backend == Backend::Memory) {}
// Defined here because unique_ptr needs the complete Service type to delete it, and the header
// only declares it.
CredentialStore::~CredentialStore() = default;

CredentialStore::Service* CredentialStore::Connected() {
    if (triedService_)
        return service_.get();
    // One attempt per store: a keyring that appears later in the run is not picked up.
    triedService_ = true;
    if (!SessionBusConfigured()) {
        FallBack("no session bus");
        return nullptr;
    }
    GError* error = nullptr;
    auto service = std::make_unique<Service>();
    // GLib shares one session connection within the process, so the exit setting changed below
    // also holds for other users of that bus.
    service->connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (service->connection == nullptr) {
        FallBack(TakeMessage(error));
        return nullptr;
    }
    // GLib ends the whole process when the session bus goes away, unless told otherwise; a
    // keyring that stops must only cost us the keyring.
    g_dbus_connection_set_exit_on_close(service->connection, FALSE);
    service->service = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_NONE, nullptr, &error);
    if (service->service == nullptr) {
        FallBack(TakeMessage(error));
        return nullptr;
    }
    // The member is set only once both steps have succeeded; on the early returns the local
    // pointer releases what was opened.
    service_ = std::move(service);
    return service_.get();
}

void CredentialStore::FallBack(const std::string& reason) {
    // This destroys the object Connected() handed out, so a caller must not use its service
    // pointer after calling FallBack().
    service_.reset();
    triedService_ = true;
    if (warned_)
        return;
    warned_ = true;
    Log::Warning("The desktop's Secret Service is not reachable (" + reason +
                 "); the account token is kept in memory for this run only");
}

bool CredentialStore::Set(const std::string& key, const std::string& value) {
    if (Service* service = Connected()) {
        Attributes attributes(key);
        SecretValue* secret = secret_value_new(value.c_str(), static_cast<gssize>(value.size()), "text/plain");
        GError* error = nullptr;
        const std::string label = std::string("Lumo ") + key;
        const gboolean stored = secret_service_store_sync(service->service, &Schema(), attributes.get(),
                                                          SECRET_COLLECTION_DEFAULT, label.c_str(), secret,
                                                          nullptr, &error);
        secret_value_unref(secret);
        if (stored)
            return true;
        // Control then runs on to the map, so the value whose store failed is still kept for this
        // run.
        FallBack(TakeMessage(error));
    }
    memory_[key] = value;
    return false;
}

std::string CredentialStore::Get(const std::string& key) {
    if (Service* service = Connected()) {
        Attributes attributes(key);
        GError* error = nullptr;
        SecretValue* secret = secret_service_lookup_sync(service->service, &Schema(), attributes.get(), nullptr, &error);
        // A null secret without an error means there is no such item and gives an empty string;
        // only an error makes the store fall back.
        if (error == nullptr) {
            std::string value;
            if (secret != nullptr) {
                gsize length = 0;
                const gchar* bytes = secret_value_get(secret, &length);
                value.assign(bytes, length);
                secret_value_unref(secret);
            }
            return value;
        }
        FallBack(TakeMessage(error));
    }
    const auto found = memory_.find(key);
    return found == memory_.end() ? std::string() : found->second;
}

void CredentialStore::Delete(const std::string& key) {
    // The map has entries only once the store works from memory, so this does nothing while the
    // keyring is in use.
    memory_.erase(key);
    if (Service* service = Connected()) {
        Attributes attributes(key);
        GError* error = nullptr;
        secret_service_clear_sync(service->service, &Schema(), attributes.get(), nullptr, &error);
        // Clearing nothing is no error; a failure leaves nothing in memory to clear either.
        if (error != nullptr)
            FallBack(TakeMessage(error));
    }
}

bool CredentialStore::IsProtected() {
    // Asking may itself make the first connection, with the blocking and the possible warning that
    // brings.
    return Connected() != nullptr;
}

CredentialStore& CredentialStore::Current() {
    // An installed store is checked first, so the default one is not built as long as tests supply
    // their own.
    if (current != nullptr)
        return *current;
    static CredentialStore fallback;
    return fallback;
}

void CredentialStore::SetCurrent(CredentialStore* store) {
    current = store;
}

}  // namespace Lumo::IO
