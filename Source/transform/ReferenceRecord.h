// An image pyramid: the source of a placed reference image, level 0 at full size and each next
// level at half the size before it. Layers that show the placed image through their transform
// share it by its use count. A block of the Toolbox layer, zeroed when made.
#pragma once

#include <cstdint>

class picture;

constexpr int16_t kPyramidLevels = 10;

struct PyramidLevel {
  int16_t height;
  int16_t width;
  int16_t tiles_across;
  int16_t tiles_down;
  int32_t first_slot;  // -1 when the level's tiles are not in a file
};

struct ReferenceRecord {
  int16_t level_count;
  int16_t use_count;  // 1 when made, one more for every layer that shows it
  picture* levels[kPyramidLevels];  // null: a level not loaded yet
  uint8_t in_file;  // the levels' tiles live in the file below
  int16_t file_ref;
  int32_t slot_size;
  PyramidLevel level_table[kPyramidLevels];
  int32_t resolution;  // 16.16
  int16_t resolution_unit;
};

// Drops one use of the pyramid; the last frees its loaded levels, closes its file and frees it.
void release_image_pyramid(ReferenceRecord* pyramid);
