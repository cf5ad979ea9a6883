/*
 * Both kinds of id come from one shared generator, seeded once at the first draw.
 */
#include "content/RandomId.h"

#include <limits>
#include <random>

namespace Lumo {

namespace {

std::int32_t Draw(std::int32_t lowest) {
    static std::mt19937 generator{std::random_device{}()};
    // Both bounds are inclusive, so the subtraction keeps out the largest value.
    std::uniform_int_distribution<std::int32_t> distribution(lowest, std::numeric_limits<std::int32_t>::max() - 1);
    return distribution(generator);
}

}  // namespace

std::int32_t RandomId() {
    return Draw(std::numeric_limits<std::int32_t>::min());
}

std::int32_t RandomNonNegativeId() {
    return Draw(0);
}

}  // namespace Lumo
