#include "content/RandomId.h"

#include <limits>
#include <random>

namespace Lumo {

std::int32_t RandomId() {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::int32_t> distribution(std::numeric_limits<std::int32_t>::min(),
                                                             std::numeric_limits<std::int32_t>::max() - 1);
    return distribution(generator);
}

}  // namespace Lumo
