/*
 * Copies one of two configured base URLs into the referenced API.
 */
#include "accounts/APISwitcher.h"

#include "accounts/API.h"

namespace Lumo::API {

void APISwitcher::Awake() {
    if (API* target = api.Get())
        target->baseUrl = insideEditor ? editorBaseUrl : productionBaseUrl;
}

}  // namespace Lumo::API
