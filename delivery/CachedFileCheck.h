// Whether a file of the cache can be played as it is, told without the network: present (by the
// cache rule), complete (no unfinished download or unfinished flush beside it) and decodable.
//
// Pictures (PNG, JPEG) are decoded whole and sounds (Ogg, WAV, FLAC, MP3) through libsndfile, as
// the player does. Videos are not decoded: an MP4 (or MOV, M4V) is checked by walking its
// top-level boxes, which must begin with "ftyp", hold a "moov" and end exactly at the end of the
// file (a cut-off download ends inside a box); a Matroska or WebM file must begin with its EBML
// signature. That is the cheapest check that catches truncated and foreign files without
// starting a decoder. Files of other kinds are only checked for presence and completeness.
//
// The decoding part is shared with the tour linter, which probes files on a content store: it
// reads a video's boxes through ranged requests instead of a local file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Lumo::Cache {

// Empty when the file at the cache path is fine; otherwise why it is not.
std::string CheckCachedFile(const std::string& cachePath);

// Whether the file decodes as the kind its extension names: empty when it does or when the kind
// is none of the above; otherwise "does not decode: " and why.
std::string CheckMediaFile(const std::string& path);

// Whether CheckMediaFile checks files of that name at all, and whether it takes them for an MP4
// or a Matroska video (by the extension).
bool IsCheckedMediaName(const std::string& name);
bool IsMp4Name(const std::string& name);
bool IsMatroskaName(const std::string& name);

// Reads up to `count` bytes at `offset` into `out`; answers how many it read (fewer at the end
// of the data or when reading fails).
using ReadBytesAt = std::function<std::size_t(std::uint64_t offset, unsigned char* out, std::size_t count)>;

// The MP4 box walk over data of `size` bytes; empty when the structure is whole.
std::string CheckMp4Boxes(std::uint64_t size, const ReadBytesAt& read);
// The MP4 box walk of a local file.
std::string CheckMp4Structure(const std::string& path);

// Whether the first four bytes are the EBML signature of Matroska and WebM; empty when they are.
std::string CheckEbmlSignature(const unsigned char* firstBytes, std::size_t count);

}  // namespace Lumo::Cache
