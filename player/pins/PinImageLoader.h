// How pins get their pictures: an experience pin's icon and an info pin's image. A picture
// comes from the packed resources when the pin allows it, else from the cache or the network
// through the download manager, and is decoded (PNG or JPEG, untrusted bytes) into a texture.
//
// The answer may come frames later; it reaches the pin only while the pin still exists.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "delivery/DownloadResult.h"
#include "platform/core/Ref.h"

namespace Lumo::Media {
struct Texture;
}

namespace Lumo {

class Component;

struct PinImageAnswer {
    // How the download ended; a Success whose picture could not be decoded has no texture.
    Cache::DownloadResult result = Cache::DownloadResult::Error;
    std::shared_ptr<Media::Texture> texture;  // null unless decoded
    std::string error;                        // why there is no texture
};

using PinImageCallback = std::function<void(const PinImageAnswer&)>;

// The picture at the file; an answer with the decoder's error otherwise.
PinImageAnswer DecodePinImage(const std::string& path);

// Looks for the picture of `url` among the built-in resources, then in the expansion bundle;
// a texture, or null when neither holds it (or there are no asset sources).
std::shared_ptr<Media::Texture> FindPackedPinImage(const std::string& url);

// Asks the download manager for `url` from the cache or the network and calls back with the
// decoded picture, unless `owner` is gone by then. False (and no call) without a download
// manager.
bool LoadPinImage(const std::string& url, Ref<Component> owner, PinImageCallback callback);

}  // namespace Lumo
