// The random ids of video sets and pins: uniform over the 32-bit range except its largest value.
// Nothing checks that ids are unique.
#pragma once

#include <cstdint>

namespace Lumo {

std::int32_t RandomId();

}  // namespace Lumo
