// Saving the current document's vector shapes as an EPS artwork file that drawing programs can
// open: the art tree is walked through the host's suites and written as groups, compound paths
// and paths with their fill and stroke; no pixels.
#pragma once

#include <cstdint>

#include "plugins/suites/art_suites.h"

namespace FileFormatAI {

constexpr uint32_t kArtworkFileType = fourcc("EPSF");
constexpr uint32_t kArtworkFileCreator = fourcc("QQZZ");
constexpr int32_t kArtworkCannotWrite = static_cast<int32_t>(0x214F504E);  // '!OPN'
constexpr int32_t kArtworkCancelled = static_cast<int32_t>(0x53544F50);    // 'STOP'

// The file named (length-prefixed) in the folder: 0, kArtworkCannotWrite, the host's code when
// the document's art or its bounds cannot be had, or the trailer's write result.
int32_t write_artwork_file(const ArtworkSuites& suites, const unsigned char* name, int16_t volume,
                           uint32_t directory_id);
// Nonzero when a step failed; a cancel stops the walk at that path.
int32_t write_art_tree(const ArtworkSuites& suites, KmwArtHandle top, int16_t file);
int32_t write_art_object(const ArtworkSuites& suites, KmwArtHandle object, KmwPathStyle& last, int16_t file,
                         int32_t& counter, int32_t total, bool top);
int32_t write_path(const ArtworkSuites& suites, KmwArtHandle path, KmwPathStyle& last, int16_t file,
                   int32_t& counter, int32_t total);

}  // namespace FileFormatAI
