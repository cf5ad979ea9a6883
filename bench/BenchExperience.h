// The large experience text the JSON benchmarks read and write: 1000 sets of 20 pins each,
// written by the record mapping itself, so it is the shape the loader meets in a real tour.
#pragma once

#include <string>

namespace Lumo::Bench {

const std::string& LargeExperienceText();

}  // namespace Lumo::Bench
