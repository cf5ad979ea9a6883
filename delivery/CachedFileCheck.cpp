#include "delivery/CachedFileCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "delivery/CacheUtils.h"
#include "delivery/FileDownloadPartial.h"
#include "delivery/FileDownloadSync.h"
#include "platform/io/Files.h"
#include "platform/io/Image.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioClipDecoder.h"

namespace Lumo::Cache {

namespace {

std::string Extension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::uint64_t BigEndian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}

}  // namespace

std::string CheckEbmlSignature(const unsigned char* firstBytes, std::size_t count) {
    if (count < 4 || BigEndian(firstBytes, 4) != 0x1A45DFA3)
        return "not a Matroska or WebM file";
    return {};
}

namespace {

enum class MediaKind { Other, Picture, Sound, Mp4, Matroska };

MediaKind MediaKindOf(const std::string& name) {
    const std::string extension = Extension(name);
    if (extension == ".png" || extension == ".jpg" || extension == ".jpeg")
        return MediaKind::Picture;
    if (extension == ".ogg" || extension == ".oga" || extension == ".wav" || extension == ".flac" ||
        extension == ".mp3")
        return MediaKind::Sound;
    if (extension == ".mp4" || extension == ".m4v" || extension == ".mov")
        return MediaKind::Mp4;
    if (extension == ".webm" || extension == ".mkv")
        return MediaKind::Matroska;
    return MediaKind::Other;
}

}  // namespace

bool IsMp4Name(const std::string& name) {
    return MediaKindOf(name) == MediaKind::Mp4;
}

bool IsMatroskaName(const std::string& name) {
    return MediaKindOf(name) == MediaKind::Matroska;
}

bool IsCheckedMediaName(const std::string& name) {
    return MediaKindOf(name) != MediaKind::Other;
}

std::string CheckMp4Boxes(std::uint64_t size, const ReadBytesAt& read) {
    std::uint64_t at = 0;
    bool first = true;
    bool movie = false;
    while (at < size) {
        unsigned char header[16] = {};
        if (size - at < 8 || read(at, header, 8) != 8)
            return "truncated: a box header at byte " + std::to_string(at) + " is cut off";
        const std::string type(reinterpret_cast<const char*>(header + 4), 4);
        std::uint64_t boxSize = BigEndian(header, 4);
        if (boxSize == 1) {
            if (size - at < 16 || read(at + 8, header + 8, 8) != 8)
                return "truncated: a box header at byte " + std::to_string(at) + " is cut off";
            boxSize = BigEndian(header + 8, 8);
            if (boxSize < 16)
                return "damaged: box \"" + type + "\" at byte " + std::to_string(at) + " is too small";
        } else if (boxSize == 0) {
            boxSize = size - at;
        } else if (boxSize < 8) {
            return "damaged: box at byte " + std::to_string(at) + " is too small";
        }
        if (first && type != "ftyp")
            return "not an MP4 file (it does not begin with an \"ftyp\" box)";
        if (boxSize > size - at)
            return "truncated: box \"" + type + "\" at byte " + std::to_string(at) + " ends at byte " +
                   std::to_string(at + boxSize) + ", the file has " + std::to_string(size);
        movie |= type == "moov";
        first = false;
        at += boxSize;
    }
    if (first)
        return "empty";
    if (!movie)
        return "damaged: no \"moov\" box";
    return {};
}

std::string CheckMp4Structure(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "cannot be opened";
    const std::uint64_t size = static_cast<std::uint64_t>(IO::Files::FileLength(path));
    return CheckMp4Boxes(size, [&in](std::uint64_t offset, unsigned char* out, std::size_t count) -> std::size_t {
        in.clear();
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
        return static_cast<std::size_t>(in.gcount());
    });
}

std::string CheckMediaFile(const std::string& path) {
    std::string problem;
    switch (MediaKindOf(path)) {
        case MediaKind::Picture: {
            const IO::DecodedImage image = IO::LoadImageFile(path);
            problem = image.error;
            break;
        }
        case MediaKind::Sound: {
            Media::AudioClip clip;
            clip.path = path;
            if (!Media::DecodeInto(clip, problem) && problem.empty())
                problem = "it cannot be decoded";
            break;
        }
        case MediaKind::Mp4:
            problem = CheckMp4Structure(path);
            break;
        case MediaKind::Matroska: {
            std::ifstream in(path, std::ios::binary);
            unsigned char signature[4] = {};
            in.read(reinterpret_cast<char*>(signature), 4);
            problem = CheckEbmlSignature(signature, static_cast<std::size_t>(in.gcount()));
            break;
        }
        case MediaKind::Other:
            break;
    }
    return problem.empty() ? problem : "does not decode: " + problem;
}

std::string CheckCachedFile(const std::string& cachePath) {
    if (!CacheUtils::CacheFileExists(cachePath))
        return IO::Files::Exists(cachePath + FileDownloadPartial::kPartialSuffix)
                   ? "not cached: its download is unfinished"
                   : "not cached";
    if (IO::Files::Exists(cachePath + FileDownloadSync::kMarkerSuffix))
        return "incomplete: its flush to disk did not finish";
    if (IO::Files::Exists(cachePath + FileDownloadPartial::kPartialSuffix))
        return "incomplete: a newer download of it is unfinished";
    return CheckMediaFile(cachePath);
}

}  // namespace Lumo::Cache
