// Capture Pattern: an area of the current document becomes a new pattern of the user's pattern
// library, in one of the three tilings, chosen in a dialog that previews the tiling; and the
// capture_pattern session command (opcode 128) that records and replays it.
#pragma once

#include <cstdint>
#include <vector>

#include "ShortRect.h"

struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kCapturePatternOpcode = 128;
constexpr int16_t kCapturePatternDialog = 39;

// Kept for the run of the program, between captures.
struct PatternCaptureSettings {
  int16_t type = 1;     // 1 rectangular, 2 rows shifted, 3 columns shifted
  double offset = 0.0;  // the shift as a fraction of the tile
  unsigned char name[256] = {};
};
PatternCaptureSettings& pattern_capture_settings();

// The captured area scaled so that its longer side is 48 pixels (the shorter one rounded).
struct PatternPreviewTile {
  int16_t height = 0, width = 0;
  std::vector<uint32_t> pixels;
};
void preview_tile_size(int16_t area_height, int16_t area_width, int16_t* height, int16_t* width);
// The row of the tiling at picture row y from column x on, count pixels, with the tile shifted
// by offset pixels for types 2 and 3.
void compose_tiling_row(const PatternPreviewTile& tile, int16_t type, int16_t offset, int32_t y, int32_t x,
                        int32_t count, uint32_t* out);

// The capture; from a script without the dialog and without asking before an item is replaced.
void capture_pattern_dialog(bool from_script);

bool capture_pattern_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
