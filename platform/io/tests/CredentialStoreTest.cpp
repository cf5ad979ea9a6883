/*
 * Checks where CredentialStore keeps a secret: in the desktop keyring when a Secret Service
 * answers, otherwise in memory with a single warning. KeyringTest runs against a private service,
 * while the plain tests point the session bus variables at nothing or ask for the memory backend.
 * Throughout, the result of Set tells whether the value reached the keyring, not whether it was
 * kept: after a false, Get still returns it. The log is captured before a store is made, so
 * warnings from its construction count too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/core/LogCapture.h"
#include "platform/io/CredentialStore.h"
#include "platform/testing/SecretServiceSession.h"
#include "platform/testing/TempDir.h"

namespace Lumo::IO {
namespace {

// The reason stands between these two parts and varies, so FallbackWarnings matches only the ends.
const std::string kFallbackPrefix = "The desktop's Secret Service is not reachable (";
const std::string kFallbackSuffix = "); the account token is kept in memory for this run only";

// Sets an environment variable (or removes it) for as long as it lives.
class ScopedEnv {
public:
    // Keeps the name pointer without copying it, so the name must outlive this object, as a
    // literal does. The old value is copied, since setenv may invalidate what getenv returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty optional means the variable was unset, which is not the same as set to "".
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, perhaps over a later change.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

std::size_t FallbackWarnings(const Log::LogCapture& log) {
    std::size_t count = 0;
    for (const auto& message : log.Messages(Log::Level::Warning)) {
        // rfind from position 0 tests only the start of the message. The size test must precede
        // the compare, whose start offset would wrap around on a message shorter than the suffix.
        if (message.rfind(kFallbackPrefix, 0) == 0 && message.size() > kFallbackSuffix.size() &&
            message.compare(message.size() - kFallbackSuffix.size(), kFallbackSuffix.size(), kFallbackSuffix) == 0)
            ++count;
    }
    return count;
}

// Whether any file below the folder holds the text as plain bytes.
bool AnyFileHolds(const std::filesystem::path& folder, const std::string& text) {
    // With an error code a missing folder gives an empty walk and so false, which is why the
    // caller also checks that the folder exists.
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        if (bytes.str().find(text) != std::string::npos)
            return true;
    }
    return false;
}

class KeyringTest : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            session_.Start();
        } catch (const std::exception& e) {
            // Skipping in SetUp keeps the test body from running, so a machine without the service
            // reports a skip, not a failure.
            GTEST_SKIP() << "no private Secret Service could be started: " << e.what();
        }
    }

    Testing::SecretServiceSession session_;
};

TEST_F(KeyringTest, TheTokenLivesInTheKeyringAcrossStores) {
    // The fragment "secret-token" is what the log and the keyring files are searched for below.
    const std::string token = "eyJhbGciOi.secret-token-4711";
    Log::LogCapture log;
    {
        CredentialStore store;
        EXPECT_TRUE(store.IsProtected());
        EXPECT_TRUE(store.Set("UserCreds_jwt", token));
        EXPECT_EQ(store.Get("UserCreds_jwt"), token);
        EXPECT_EQ(store.Get("unknown key"), "");
    }
    {
        // A new store, as at the next start, reads it back from the keyring.
        CredentialStore store;
        EXPECT_EQ(store.Get("UserCreds_jwt"), token);
        EXPECT_TRUE(store.Set("UserCreds_jwt", "replaced"));
        EXPECT_EQ(store.Get("UserCreds_jwt"), "replaced");
        store.Delete("UserCreds_jwt");
        EXPECT_EQ(store.Get("UserCreds_jwt"), "");
        // Deleting a key that is already gone must be harmless and, as checked below, log no
        // warning.
        store.Delete("UserCreds_jwt");
    }
    EXPECT_TRUE(log.Messages(Log::Level::Warning).empty());
    for (const auto& message : log.Messages()) EXPECT_EQ(message.find("secret-token"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(session_.KeyringFolder()));
    EXPECT_FALSE(AnyFileHolds(session_.KeyringFolder(), "secret-token"));
}

TEST_F(KeyringTest, AKeyringThatGoesLeavesTheValuesInMemoryWithOneWarning) {
    Log::LogCapture log;
    CredentialStore store;
    // An assertion, because losing the keyring proves nothing if the store never reached it.
    ASSERT_TRUE(store.Set("UserCreds_jwt", "first"));
    session_.StopKeyring();
    EXPECT_FALSE(store.Set("UserCreds_jwt", "second"));
    EXPECT_FALSE(store.IsProtected());
    EXPECT_EQ(store.Get("UserCreds_jwt"), "second");
    // A second failed Set, to show that the warning is given once per store and not once per
    // value.
    EXPECT_FALSE(store.Set("other", "third"));
    EXPECT_EQ(FallbackWarnings(log), 1u);
    store.Delete("UserCreds_jwt");
    EXPECT_EQ(store.Get("UserCreds_jwt"), "");
    EXPECT_EQ(store.Get("other"), "third");
}

TEST(CredentialStoreTest, WithoutASessionBusValuesStayInMemoryWithOneWarning) {
    Testing::TempDir dir;
    // The path lies in an empty temporary folder, so no socket can be there. The runtime folder is
    // redirected as well, since a session bus is commonly found at "bus" inside it.
    const std::string missing = "unix:path=" + (dir.Path() / "no-bus").string();
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", missing.c_str());
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Str().c_str());
    Log::LogCapture log;
    CredentialStore store;
    EXPECT_FALSE(store.Set("UserCreds_jwt", "token"));
    EXPECT_EQ(store.Get("UserCreds_jwt"), "token");
    EXPECT_FALSE(store.IsProtected());
    store.Delete("UserCreds_jwt");
    EXPECT_EQ(store.Get("UserCreds_jwt"), "");
    EXPECT_EQ(FallbackWarnings(log), 1u);
    // Nothing was written anywhere.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(CredentialStoreTest, NoBusIsLaunchedWhenNoneIsConfigured) {
    Testing::TempDir dir;
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", nullptr);
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Str().c_str());
    Log::LogCapture log;
    CredentialStore store;
    // Asking is enough to bring out the warning; no value has to be set first.
    EXPECT_FALSE(store.IsProtected());
    EXPECT_TRUE(log.Contains(Log::Level::Warning, kFallbackPrefix + "no session bus" + kFallbackSuffix));
}

TEST(CredentialStoreTest, TheMemoryBackendSaysNothing) {
    Log::LogCapture log;
    CredentialStore store(CredentialStore::Backend::Memory);
    // False here too, as memory is not protected storage, but without a warning because this
    // backend was asked for.
    EXPECT_FALSE(store.Set("UserCreds_jwt", "token"));
    EXPECT_EQ(store.Get("UserCreds_jwt"), "token");
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
}  // namespace Lumo::IO
