// Whether a file of the cache can be played as it is, told without the network: present (by the
// cache rule), complete (no unfinished download or unfinished flush beside it) and decodable.
//
// Pictures (PNG, JPEG) are decoded whole and sounds (Ogg, WAV, FLAC, MP3) through libsndfile, as
// the player does. Videos are not decoded: an MP4 (or MOV, M4V) is checked by walking its
// top-level boxes, which must begin with "ftyp", hold a "moov" and end exactly at the end of the
// file (a cut-off download ends inside a box); a Matroska or WebM file must begin with its EBML
// signature. That is the cheapest check that catches truncated and foreign files without
// starting a decoder. Files of other kinds are only checked for presence and completeness.
#pragma once

#include <string>

namespace Lumo::Cache {

// Empty when the file at the cache path is fine; otherwise why it is not.
std::string CheckCachedFile(const std::string& cachePath);

// The MP4 box walk alone; empty when the structure is whole.
std::string CheckMp4Structure(const std::string& path);

}  // namespace Lumo::Cache
