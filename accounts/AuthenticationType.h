// How a viewer signs in, and the notification that carries a sign-in's result to its listeners.
#pragma once

#include <functional>

#include "accounts/APIResponses.h"
#include "platform/core/Event.h"

namespace Lumo {

enum class AuthenticationType { Guest = 0, Local = 1, Facebook = 2, GooglePlus = 3 };

using AuthenticationCallback = Event<const API::LoginResponse&>;
using AuthenticationListener = std::function<void(const API::LoginResponse&)>;

}  // namespace Lumo
