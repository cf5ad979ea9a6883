// The random ids of video sets and pins: uniform over the 32-bit range except its largest value.
// Playlist entries draw theirs from the non-negative part of that range. Nothing checks that
// ids are unique.
#pragma once

#include <cstdint>

namespace Lumo {

std::int32_t RandomId();
// From 0 up to but excluding the largest 32-bit value.
std::int32_t RandomNonNegativeId();

}  // namespace Lumo
