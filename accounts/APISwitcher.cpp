#include "accounts/APISwitcher.h"

#include "accounts/API.h"
#include "content/ToolRuntime.h"

namespace Lumo::API {

void APISwitcher::Awake() {
    if (API* target = api.Get())
        target->baseUrl = ToolRuntime::isRunning ? editorBaseUrl : productionBaseUrl;
}

}  // namespace Lumo::API
