/*
 * Reduces a URL to what a log may show.
 */
#include "delivery/LoggedUrl.h"

namespace Lumo::Cache {

std::string UrlForLog(const std::string& url) {
    std::string shown = url.substr(0, url.find_first_of("?#"));
    const size_t authority = shown.find("://");
    if (authority != std::string::npos) {
        const size_t start = authority + 3;
        const size_t at = shown.find('@', start);
        // An @ after the first slash belongs to the path and stays; without a slash, npos lets the
        // check pass.
        if (at != std::string::npos && at < shown.find('/', start))
            shown.erase(start, at + 1 - start);
    }
    return shown;
}

}  // namespace Lumo::Cache
