// The one way the editor loads a picture it shows beside a document (an experience's or a
// playlist entry's icon or screenshot) into an image.
//
// An empty address shows `empty`. A local path (`localFile`) or a "file://" URL is read as it
// is; any other address is requested through the download manager (from the cache when it is
// there) and polled once per frame until it has arrived. 0.1 s after that, a failed request
// logs the warning "Error loading www: " with the reason, a picture is shown whole, and
// anything else logs "Error: this file is not an image". The request outlives a routine that is
// stopped while it waits (its answer then goes nowhere).
#pragma once

#include <memory>
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace Lumo::UI {
class Image;
struct Sprite;
}  // namespace Lumo::UI

namespace Lumo::Tool {

Routine LoadToolPicture(std::string address, bool localFile, Ref<UI::Image> viewer,
                        std::shared_ptr<UI::Sprite> empty);

}  // namespace Lumo::Tool
