// AccountServer: a real account server on 127.0.0.1 for tests, speaking the account REST calls
// the player makes (form POSTs, JSON or plain-text answers) with users, PINs and tokens of its
// own.
//
// It runs in the test's own process (cpp-httplib, on threads of its own) on a free port. Users
// register unverified and get a verification PIN; verifying with it marks them verified. Signing
// in with the right password answers 200 with a fresh token and the user; a wrong password or an
// unknown e-mail 401. A forgotten password gets a reset PIN, checked by the PIN check and used
// up by the reset. The codes are the service's: 406 for an e-mail that is free (availability)
// or unknown (verification, recovery), 465 for one already registered, 464 for a wrong PIN, 201
// for a verified e-mail, 409 for registering a taken e-mail, 400 for a form that lacks a field.
// PINs are six capital letters and digits, so a PIN typed in small letters only passes where
// the client capitalises it.
//
// Faults change every answer until switched off; every request is recorded with its path,
// content type and form fields in the order they came.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/LoopbackServer.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace Lumo::Testing {

class AccountServer {
public:
    enum class Fault {
        None,
        NotJson,      // 200 with a body that is no JSON
        ServerError,  // 500 with a short text
        Silent,       // reads the request and sends nothing until ReleaseSilence() or Stop()
    };

    using Fields = std::vector<std::pair<std::string, std::string>>;

    struct Request {
        std::string path;
        std::string contentType;
        Fields fields;
        // The value of a field; empty when it was not sent.
        std::string Field(const std::string& name) const;
    };

    struct Account {
        int id = 0;
        std::string email;
        std::string name;
        std::string password;
        bool verified = false;
        std::string verificationPin;
        std::string resetPin;  // empty while no recovery runs
    };

    AccountServer();
    ~AccountServer();
    AccountServer(const AccountServer&) = delete;
    AccountServer& operator=(const AccountServer&) = delete;

    // "http://127.0.0.1:PORT", the base URL of the API.
    std::string BaseUrl() const;

    // Adds a user directly (verified or not); returns its id.
    int AddUser(const std::string& email, const std::string& name, const std::string& password, bool verified = true);
    // A token the external identity provider's sign-in accepts for that e-mail.
    void AddFacebookToken(const std::string& token, const std::string& email);
    std::optional<Account> FindUser(const std::string& email) const;
    // The tokens handed out by sign-ins, oldest first.
    std::vector<std::string> IssuedTokens() const;
    // Mails sent by the custom call: (e-mail, experiences).
    std::vector<std::pair<std::string, std::string>> SentMails() const;

    void SetFault(Fault fault);
    void ReleaseSilence();
    std::vector<Request> Requests() const;
    std::size_t RequestCount(const std::string& path) const;

    // Stops serving; the port no longer accepts connections afterwards.
    void Stop();

private:
    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
    };

    void Serve(const httplib::Request& request, httplib::Response& response);
    Answer Handle(const std::string& path, const Request& request);
    std::string NewPin();
    std::string UserJson(const Account& account) const;

    LoopbackServer http_{"account server"};

    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::size_t silenceGeneration_ = 0;
    Fault fault_ = Fault::None;
    std::vector<Request> requests_;
    std::map<std::string, Account> accounts_;
    std::map<std::string, std::string> facebookTokens_;
    std::vector<std::string> tokens_;
    std::vector<std::pair<std::string, std::string>> mails_;
    int nextId_ = 1;
    unsigned randomState_;
};

}  // namespace Lumo::Testing
