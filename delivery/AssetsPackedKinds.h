// The kinds of packed asset that the asset sources hand out, and how a file in a packed
// source is recognised as one of them (by its extension) and turned into the value the rest of
// the program uses.
//
// A kind is a specialisation of PackedAssetKind<T> with typeName (used in log lines), Accepts
// (the file extensions of the kind, compared without regard to case), kNeedsFile (whether the
// value points at a real file, so that an asset inside a zip is extracted first) and Make.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/media/AudioClip.h"
#include "platform/media/VideoClip.h"
#include "platform/ui/Material.h"

namespace Lumo::Cache {

// A packed picture; the image loader decodes the file at path.
struct PackedImage {
    std::string name{};
    std::string path{};
};

namespace PackedKinds {
inline bool IsOneOf(std::string_view extension, std::initializer_list<std::string_view> extensions) {
    for (std::string_view candidate : extensions) {
        if (candidate.size() != extension.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < candidate.size() && same; ++i) {
            char c = extension[i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            same = c == candidate[i];
        }
        if (same)
            return true;
    }
    return false;
}
}  // namespace PackedKinds

template <class T>
struct PackedAssetKind;

template <>
struct PackedAssetKind<Media::VideoClip> {
    static constexpr std::string_view typeName = "VideoClip";
    static constexpr bool kNeedsFile = true;
    static bool Accepts(std::string_view extension) {
        return PackedKinds::IsOneOf(extension, {"mp4", "m4v", "mov", "webm", "mkv", "avi", "ogv"});
    }
    static std::shared_ptr<Media::VideoClip> Make(std::string name, std::string path) {
        return std::make_shared<Media::VideoClip>(Media::VideoClip{std::move(name), std::move(path), 0});
    }
};

template <>
struct PackedAssetKind<Media::AudioClip> {
    static constexpr std::string_view typeName = "AudioClip";
    static constexpr bool kNeedsFile = true;
    static bool Accepts(std::string_view extension) {
        return PackedKinds::IsOneOf(extension, {"ogg", "wav", "mp3", "flac", "m4a", "aac", "opus"});
    }
    static std::shared_ptr<Media::AudioClip> Make(std::string name, std::string path) {
        auto clip = std::make_shared<Media::AudioClip>();
        clip->name = std::move(name);
        clip->path = std::move(path);
        return clip;
    }
};

template <>
struct PackedAssetKind<PackedImage> {
    static constexpr std::string_view typeName = "Texture2D";
    static constexpr bool kNeedsFile = true;
    static bool Accepts(std::string_view extension) {
        return PackedKinds::IsOneOf(extension, {"png", "jpg", "jpeg"});
    }
    static std::shared_ptr<PackedImage> Make(std::string name, std::string path) {
        return std::make_shared<PackedImage>(PackedImage{std::move(name), std::move(path)});
    }
};

// Materials are only checked for presence (the check assets), so nothing is extracted.
template <>
struct PackedAssetKind<UI::Material> {
    static constexpr std::string_view typeName = "Material";
    static constexpr bool kNeedsFile = false;
    static bool Accepts(std::string_view extension) { return PackedKinds::IsOneOf(extension, {"mat"}); }
    static std::shared_ptr<UI::Material> Make(std::string name, std::string) {
        return std::make_shared<UI::Material>(std::move(name));
    }
};

}  // namespace Lumo::Cache
