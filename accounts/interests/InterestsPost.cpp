/*
 * Builds the JSON POST request; sending and polling it stay with the caller, as in
 * AWSHandler::Submit.
 */
#include "accounts/interests/InterestsPost.h"

#include <utility>

namespace Lumo::Interests {

std::shared_ptr<IO::HttpRequest> MakeJsonPost(const std::string& url, std::string json, bool chunked) {
    auto request = IO::HttpRequest::Post(url, std::move(json), "application/json");
    request->SetRequestHeader("Content-Type", "application/json");
    if (chunked)
        request->SetRequestHeader("Transfer-Encoding", "chunked");
    // Set before returning, so each request made here carries both limits.
    request->SetTimeouts(kPostConnectTimeOut, kPostNoDataTimeOut);
    return request;
}

}  // namespace Lumo::Interests
