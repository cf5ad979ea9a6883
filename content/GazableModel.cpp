#include "content/GazableModel.h"

#include <cmath>

#include "content/RandomId.h"

namespace {

// Truncation toward zero to 4 decimals: the value times 10000 as an integer, divided back. Done
// in double so that the result is the float nearest the 4-decimal value (1.2345, not 1.2344999).
float Truncate4(float value) {
    double scaled = std::trunc(static_cast<double>(value) * 10000.0);
    // Far outside any scene; kept as it is rather than overflowing the integer step.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 2147483647.0)
        return value;
    return static_cast<float>(static_cast<std::int32_t>(scaled) / 10000.0);
}

}  // namespace

void GazableModel::SetupGazable(Lumo::Vector3 initPos, int targetID, int newGazableType,
                                int newGazableTypeIndex, float newToolVersion) {
    pinID = Lumo::RandomId();
    gazableType = newGazableType;
    gazableTypeIndex = newGazableTypeIndex;
    transitionToID = targetID;
    toolVersion = newToolVersion;
    initialPosition = {Truncate4(initPos.x), Truncate4(initPos.y), Truncate4(initPos.z)};
}
