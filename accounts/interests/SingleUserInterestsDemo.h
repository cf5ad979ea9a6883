// SingleUserInterestsDemo: the record of the lighter interests variant: the viewer's e-mail and
// liked experiences together with the number of the device, the application's name and its
// location, saved under a preference key of its own and posted as JSON.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Lumo::Interests {

struct SingleUserInterestsDemo {
    std::string Email;
    std::vector<std::string> Interests;
    std::int32_t DeviceId = -1;
    std::string AppName;
    std::string Location;

    SingleUserInterestsDemo() = default;
    SingleUserInterestsDemo(std::string email, std::int32_t deviceId, std::string appName, std::string location)
        : Email(std::move(email)), DeviceId(deviceId), AppName(std::move(appName)), Location(std::move(location)) {}

    template <class V>
    void Visit(V&& v) {
        v("Email", Email);
        v("Interests", Interests);
        v("DeviceId", DeviceId);
        v("AppName", AppName);
        v("Location", Location);
    }

    // Reads a saved record. The device, application and location are never taken from the
    // text: they come back as -1 and empty, for the reader to fill in from its settings.
    // Malformed text raises IO::JsonError.
    static SingleUserInterestsDemo FromJson(std::string_view json);
};

}  // namespace Lumo::Interests
