/*
 * Turns interest records into log text and reads the demo record from JSON.
 */
#include "accounts/interests/InterestsLog.h"
#include "accounts/interests/SingleUserInterests.h"
#include "accounts/interests/SingleUserInterestsDemo.h"
#include "platform/io/Json.h"

namespace Lumo::Interests {

std::string SingleUserInterests::ToString() const {
    std::string names;
    for (const std::string& name : Interests) {
        // The comma depends on the text so far, so "A" and "B" give "A,B", while leading empty
        // names add none.
        if (!names.empty())
            names += ",";
        names += name;
    }
    return "SingleUserInterests-UserEmail:" + WithheldAddress(Email) + " Interests:" + names;
}

SingleUserInterestsDemo SingleUserInterestsDemo::FromJson(std::string_view json) {
    SingleUserInterestsDemo record = IO::Json::Parse<SingleUserInterestsDemo>(json);
    // These three are reset after parsing, so values for them in the JSON never reach the caller.
    record.DeviceId = -1;
    record.AppName.clear();
    record.Location.clear();
    return record;
}

}  // namespace Lumo::Interests
