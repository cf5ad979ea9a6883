/*
 * Plays an account service for tests: it takes form-encoded POST requests over loopback HTTP and
 * answers them from accounts, tokens and mails held in memory. Serve parses and records each
 * request, then applies the current fault or passes it to Handle, which picks the answer by path.
 * A test prepares accounts and faults from its own thread and afterwards reads back PINs, tokens
 * and requests. Both sides share that state under mutex_, and a condition variable frees handlers
 * held by the silent fault.
 */
#include "platform/testing/AccountServer.h"

#include <httplib.h>

#include <algorithm>
#include <random>
#include <stdexcept>

namespace Lumo::Testing {

namespace {

// The value of one hex digit in either case, 'b' giving 11, or -1 for another character, which
// FormDecode uses to recognise a broken escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One part of an application/x-www-form-urlencoded body: "+" is a space, "%XX" a byte.
std::string FormDecode(const std::string& text) {
    // "%41" gives 4 * 16 + 1 = 65, the letter A. A percent sign without two hex digits after it is
    // kept as it stands, so "100%" comes out unchanged.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Splits at "&" and "=" before decoding, so an encoded "%26" or "%3D" stays inside its value.
// "a=1&&b" gives a with "1" and b with an empty value; the empty piece is skipped. Order and
// duplicates are kept.
AccountServer::Fields ParseForm(const std::string& body) {
    AccountServer::Fields fields;
    std::size_t start = 0;
    while (start <= body.size() && !body.empty()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(start, end - start);
        // Only the first "=" separates, so "a=b=c" is the field a with the value "b=c".
        const std::size_t equals = pair.find('=');
        if (!pair.empty()) {
            if (equals == std::string::npos)
                fields.emplace_back(FormDecode(pair), "");
            else
                fields.emplace_back(FormDecode(pair.substr(0, equals)), FormDecode(pair.substr(equals + 1)));
        }
        // When no "&" is left, end is the body's size and this steps past it, which ends the loop.
        start = end + 1;
    }
    return fields;
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char* hex = "0123456789abcdef";
                out += "\\u00";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

}  // namespace

// The first field of that name wins. An absent field and an empty one both give an empty string,
// so callers can't tell them apart.
std::string AccountServer::Request::Field(const std::string& name) const {
    for (const auto& [key, value] : fields) {
        if (key == name)
            return value;
    }
    return {};
}

// The seed differs from run to run, so a test can't expect fixed PINs and has to read them through
// FindUser.
AccountServer::AccountServer() : randomState_(std::random_device{}()) {
    http_.Start({LoopbackServer::Method::Post},
                [this](const httplib::Request& request, httplib::Response& response) { Serve(request, response); });
}

AccountServer::~AccountServer() {
    Stop();
}

void AccountServer::Stop() {
    {
        std::lock_guard lock(mutex_);
        // Set and announced before the HTTP server is stopped, because a handler held by the
        // silent fault can't finish until it sees this flag or a new generation.
        stopping_ = true;
    }
    released_.notify_all();
    http_.Stop();
}

std::string AccountServer::BaseUrl() const {
    return http_.Url();
}

int AccountServer::AddUser(const std::string& email, const std::string& name, const std::string& password,
                           bool verified) {
    std::lock_guard lock(mutex_);
    Account account;
    account.id = nextId_++;
    account.email = email;
    account.name = name;
    account.password = password;
    account.verified = verified;
    account.verificationPin = NewPin();
    // Replaces an account already stored under this e-mail, which then has a new id and new PINs;
    // registering over HTTP answers 409 instead.
    accounts_[email] = account;
    return account.id;
}

void AccountServer::AddFacebookToken(const std::string& token, const std::string& email) {
    std::lock_guard lock(mutex_);
    // The account needn't exist yet, since the e-mail is looked up only when the token is used to
    // log in.
    facebookTokens_[token] = email;
}

std::optional<AccountServer::Account> AccountServer::FindUser(const std::string& email) const {
    std::lock_guard lock(mutex_);
    const auto found = accounts_.find(email);
    if (found == accounts_.end())
        return std::nullopt;
    // Returns a copy, so a PIN issued later shows up only after another call.
    return found->second;
}

std::vector<std::string> AccountServer::IssuedTokens() const {
    std::lock_guard lock(mutex_);
    return tokens_;
}

std::vector<std::pair<std::string, std::string>> AccountServer::SentMails() const {
    std::lock_guard lock(mutex_);
    return mails_;
}

void AccountServer::SetFault(Fault fault) {
    std::lock_guard lock(mutex_);
    fault_ = fault;
}

void AccountServer::ReleaseSilence() {
    {
        std::lock_guard lock(mutex_);
        // A counter rather than a flag: it frees the handlers waiting now, while requests that
        // arrive later are held again as long as the fault stays set.
        ++silenceGeneration_;
    }
    released_.notify_all();
}

std::vector<AccountServer::Request> AccountServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t AccountServer::RequestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(requests_.begin(), requests_.end(), [&](const Request& r) { return r.path == path; }));
}

// Mutex held.
std::string AccountServer::NewPin() {
    // 32 characters, leaving out I, O, 0 and 1, which are easily mistaken for one another.
    static const char* alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string pin;
    for (int i = 0; i < 6; ++i) {
        // One step of a linear congruential generator. The character is taken from bit 16 upwards
        // because the lowest bits of such a generator repeat after a few steps.
        randomState_ = randomState_ * 1103515245u + 12345u;
        pin += alphabet[(randomState_ >> 16) % 32];
    }
    return pin;
}

// The id is a bare number here, whereas the answer to a registration carries it as a quoted
// string. Text from the account goes through JsonString, so quotes in a name can't break the
// object.
std::string AccountServer::UserJson(const Account& account) const {
    return "{\"_id\":" + std::to_string(account.id) + ",\"verified\":" + (account.verified ? "true" : "false") +
           ",\"email\":" + JsonString(account.email) + ",\"name\":" + JsonString(account.name) +
           ",\"fbId\":\"\",\"gpId\":\"\",\"providerId\":1,\"role\":\"user\"}";
}

void AccountServer::Serve(const httplib::Request& request, httplib::Response& response) {
    Request recorded;
    recorded.path = request.path;
    recorded.contentType = request.get_header_value("Content-Type");
    recorded.fields = ParseForm(request.body);
    Fault fault;
    std::size_t generation;
    {
        std::lock_guard lock(mutex_);
        // Recorded before any fault applies, so Requests and RequestCount include the calls that
        // were failed or left hanging.
        requests_.push_back(recorded);
        fault = fault_;
        // Read under the same lock as the fault. If ReleaseSilence runs before the wait below
        // begins, the numbers already differ and the handler goes on at once instead of missing
        // the signal.
        generation = silenceGeneration_;
    }
    if (fault == Fault::Silent) {
        std::unique_lock lock(mutex_);
        // The wait gives up the mutex, so other requests and the test's own calls go on meanwhile.
        released_.wait(lock, [&] { return stopping_ || silenceGeneration_ != generation; });
        // Let go: by now the client has normally given up waiting.
        response.status = 500;
        return;
    }
    if (fault == Fault::ServerError) {
        response.status = 500;
        response.set_content("internal error", "text/plain");
        return;
    }
    if (fault == Fault::NotJson) {
        // Reports success with a body that isn't JSON, so a client that looks at the status alone
        // gets caught out.
        response.status = 200;
        response.set_content("<html>signed in</html>", "text/html");
        return;
    }
    Answer answer;
    {
        std::lock_guard lock(mutex_);
        // Handle and the helpers it calls work on the shared state without locking, so the lock
        // spans the whole call; locking again inside would deadlock.
        answer = Handle(request.path, recorded);
    }
    response.status = answer.status;
    response.set_content(answer.body, answer.contentType);
}

// Mutex held.
AccountServer::Answer AccountServer::Handle(const std::string& path, const Request& request) {
    const std::string email = request.Field("email");
    auto account = accounts_.find(email);
    const bool known = account != accounts_.end();
    // A field sent empty counts as missing, because Field returns the same for both.
    auto needs = [&request](std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (request.Field(name).empty())
                return false;
        }
        return true;
    };

    if (path == "/api/auth/register") {
        if (!needs({"email", "name", "password"}))
            return {400, "Missing field"};
        if (known)
            return {409, "E-mail already registered"};
        Account created;
        created.id = nextId_++;
        created.email = email;
        created.name = request.Field("name");
        created.password = request.Field("password");
        created.verificationPin = NewPin();
        // The new account starts with a verification PIN that the answer doesn't contain; a test
        // gets it from FindUser.
        accounts_[email] = created;
        return {200,
                "{\"user\":{\"_id\":" + JsonString(std::to_string(created.id)) + ",\"email\":" + JsonString(email) +
                    ",\"role\":\"user\"}}",
                "application/json"};
    }
    if (path == "/api/auth/login/local") {
        // An unknown e-mail and a wrong password get the same answer. The verified flag isn't
        // checked here, only reported in the user object.
        if (!known || account->second.password != request.Field("password"))
            return {401, "Unauthorized"};
        // The running number keeps tokens distinct even if two PINs were equal; the first looks
        // like "token-1-" followed by six characters.
        tokens_.push_back("token-" + std::to_string(tokens_.size() + 1) + "-" + NewPin());
        return {200, "{\"token\":" + JsonString(tokens_.back()) + ",\"user\":" + UserJson(account->second) + "}",
                "application/json"};
    }
    if (path == "/api/auth/login/facebook/token") {
        const auto token = facebookTokens_.find(request.Field("access_token"));
        // The token must be registered and its e-mail must have an account. The second check also
        // keeps accounts_[...] below from creating an empty one.
        if (token == facebookTokens_.end() || accounts_.count(token->second) == 0)
            return {401, "Unauthorized"};
        tokens_.push_back("token-" + std::to_string(tokens_.size() + 1) + "-" + NewPin());
        return {200,
                "{\"token\":" + JsonString(tokens_.back()) + ",\"user\":" + UserJson(accounts_[token->second]) + "}",
                "application/json"};
    }
    if (path == "/api/auth/emailAvailability") {
        if (!needs({"email"}))
            return {400, "Missing field"};
        // Neither outcome is a 2xx status: 465 means taken and 406 means free, so a client has to
        // tell the two codes apart.
        if (known)
            return {465, "This e-mail is already registered"};
        return {406, "This e-mail can be registered"};
    }
    if (path == "/api/auth/emailVerification") {
        if (!known)
            return {406, "User not found"};
        if (request.Field("pin") != account->second.verificationPin)
            return {464, "Incorrect PIN"};
        // The PIN stays valid, so sending it again succeeds again.
        account->second.verified = true;
        return {201, "E-mail verified"};
    }
    if (path == "/api/auth/forgotPassword") {
        if (!known)
            return {406, "User not found"};
        // Each request replaces the previous reset PIN. It is only stored in the account and adds
        // nothing to SentMails.
        account->second.resetPin = NewPin();
        return {200, "A PIN has been sent to your e-mail"};
    }
    if (path == "/api/auth/resetPasswordPinCheck" || path == "/api/auth/resetPassword") {
        if (!known)
            return {406, "User not found"};
        // The empty check comes first because a request without a pin field would otherwise equal
        // the empty PIN of an account that never asked for a reset.
        if (account->second.resetPin.empty() || request.Field("pin") != account->second.resetPin)
            return {464, "Incorrect PIN"};
        // Checking leaves the PIN in place, since resetPassword has to present it again.
        if (path == "/api/auth/resetPasswordPinCheck")
            return {200, "PIN accepted"};
        if (!needs({"password"}))
            return {400, "Missing field"};
        account->second.password = request.Field("password");
        // A reset PIN works for one password change; a missing password returns earlier and leaves
        // it usable.
        account->second.resetPin.clear();
        return {200, "Password changed"};
    }
    if (path == "/api/custom/harboruser") {
        if (!needs({"email"}))
            return {400, "Missing field"};
        // Nothing is sent: the address and the experiences text are kept for SentMails, and the
        // address needs no account.
        mails_.emplace_back(email, request.Field("experiences"));
        return {200, "Sent"};
    }
    return {404, "Not found"};
}

}  // namespace Lumo::Testing
