// The one way the interests senders post a record: its compact JSON (7-bit ASCII, characters
// beyond it as \u escapes, so no name or address loses a letter on the way) as an HTTP POST
// with "Content-Type: application/json".
//
// Every post carries the account client's time-outs (10 s to connect, 30 s without a received
// byte), so a server that never answers ends the post with a network error instead of holding
// the sender's single post for the rest of the run.
#pragma once

#include <memory>
#include <string>

#include "platform/io/Http.h"
#include "platform/io/Json.h"

namespace Lumo::Interests {

inline constexpr double kPostConnectTimeOut = 10;
inline constexpr double kPostNoDataTimeOut = 30;

// A chunked post announces no length and sends its body in chunks.
std::shared_ptr<IO::HttpRequest> MakeJsonPost(const std::string& url, std::string json, bool chunked);

template <class Record>
std::string PostJson(const Record& record) {
    return IO::Json::Write(record, IO::JsonStyle::Compact);
}

// "True" or "False", as the senders' log lines write flags.
inline const char* FlagText(bool flag) {
    return flag ? "True" : "False";
}

}  // namespace Lumo::Interests
