/*
 * Judges a cached file first by what lies beside it on disk and then by its content.
 * CheckCachedFile rules out absent files, then those with a flush marker or a partial next to
 * them, and after that picks a content check by extension. Pictures and sounds go to the decoders,
 * while MP4 and Matroska files are inspected by the functions here. The result is a text: the
 * first problem found ends the check, and an empty text means none was found.
 */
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

// Lower-cased, so "CLIP.MP4" and "clip.mp4" get the same check; the dot stays in the result. The
// lambda takes an unsigned char because tolower is undefined for negative values other than EOF.
std::string Extension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Each step moves the value up by one byte and puts the next byte below it: 00 00 01 20 gives 256
// + 32 = 288. With count above 8 the first bytes would be shifted out.
std::uint64_t BigEndian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}

std::string CheckEbmlSignature(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char signature[4] = {};
    if (!in.read(reinterpret_cast<char*>(signature), 4) || BigEndian(signature, 4) != 0x1A45DFA3)
        return "not a Matroska or WebM file";
    return {};
}

}  // namespace

std::string CheckMp4Structure(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "cannot be opened";
    const std::uint64_t size = static_cast<std::uint64_t>(IO::Files::FileLength(path));
    std::uint64_t at = 0;
    bool first = true;
    bool movie = false;
    // Each round reads one box header and jumps over the body. Boxes of 24 and 1000 bytes in a
    // file of 1024 take the position from 0 to 24 to 1024, which ends the walk. The size checks
    // below let it advance by at least 8 each time, so the loop cannot stall.
    while (at < size) {
        unsigned char header[16] = {};
        in.seekg(static_cast<std::streamoff>(at));
        if (size - at < 8 || !in.read(reinterpret_cast<char*>(header), 8))
            return "truncated: a box header at byte " + std::to_string(at) + " is cut off";
        const std::string type(reinterpret_cast<const char*>(header + 4), 4);
        std::uint64_t boxSize = BigEndian(header, 4);
        // Size 1 says that the real size follows as 64 bits. That header is 16 bytes long, hence
        // the larger minimum.
        if (boxSize == 1) {
            if (size - at < 16 || !in.read(reinterpret_cast<char*>(header + 8), 8))
                return "truncated: a box header at byte " + std::to_string(at) + " is cut off";
            boxSize = BigEndian(header + 8, 8);
            if (boxSize < 16)
                return "damaged: box \"" + type + "\" at byte " + std::to_string(at) + " is too small";
        } else if (boxSize == 0) {
            // Size 0 means that the box reaches to the end of the file, so it is the last one.
            boxSize = size - at;
        } else if (boxSize < 8) {
            return "damaged: box at byte " + std::to_string(at) + " is too small";
        }
        if (first && type != "ftyp")
            return "not an MP4 file (it does not begin with an \"ftyp\" box)";
        // Compared with the bytes left instead of adding to the position, so a huge size cannot
        // wrap around and pass this test.
        if (boxSize > size - at)
            return "truncated: box \"" + type + "\" at byte " + std::to_string(at) + " ends at byte " +
                   std::to_string(at + boxSize) + ", the file has " + std::to_string(size);
        movie |= type == "moov";
        first = false;
        at += boxSize;
    }
    // Still set when the loop had no round, which means a length of zero.
    if (first)
        return "empty";
    if (!movie)
        return "damaged: no \"moov\" box";
    return {};
}

std::string CheckCachedFile(const std::string& cachePath) {
    if (!CacheUtils::CacheFileExists(cachePath))
        return IO::Files::Exists(cachePath + FileDownloadPartial::kPartialSuffix)
                   ? "not cached: its download is unfinished"
                   : "not cached";
    // Both tests come before any decoding: a file may decode well and still be one whose flush or
    // replacement was cut short.
    if (IO::Files::Exists(cachePath + FileDownloadSync::kMarkerSuffix))
        return "incomplete: its flush to disk did not finish";
    if (IO::Files::Exists(cachePath + FileDownloadPartial::kPartialSuffix))
        return "incomplete: a newer download of it is unfinished";

    const std::string extension = Extension(cachePath);
    if (extension == ".png" || extension == ".jpg" || extension == ".jpeg") {
        const IO::DecodedImage image = IO::LoadImageFile(cachePath);
        return image.ok() ? std::string() : "does not decode: " + image.error;
    }
    if (extension == ".ogg" || extension == ".oga" || extension == ".wav" || extension == ".flac" ||
        extension == ".mp3") {
        Media::AudioClip clip;
        clip.path = cachePath;
        std::string error;
        return Media::DecodeInto(clip, error) ? std::string() : "does not decode: " + error;
    }
    if (extension == ".mp4" || extension == ".m4v" || extension == ".mov") {
        const std::string problem = CheckMp4Structure(cachePath);
        return problem.empty() ? problem : "does not decode: " + problem;
    }
    if (extension == ".webm" || extension == ".mkv") {
        const std::string problem = CheckEbmlSignature(cachePath);
        return problem.empty() ? problem : "does not decode: " + problem;
    }
    return {};
}

}  // namespace Lumo::Cache
