// Super Soften: a near-bell blur of a picture's colour by one or two stages of a box filter,
// each pixel's mask byte untouched; outside the picture the filter wraps (for images that must
// tile) or repeats the edge. The command works on the current layer or the canvas inside the
// selection. The settings last for the run of the program.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class picture;
struct ScriptSession;
struct ScriptRecordHeader;

struct SuperSoftenSettings {
  int32_t radius = 0x30000;  // 16.16 pixels
  uint8_t wraps = 0;
};
SuperSoftenSettings& super_soften_settings();

constexpr int16_t kSuperSoftenOpcode = 127;
constexpr int32_t kSuperSoftenRecordLength = 14;
constexpr int16_t kSuperSoftenDialog = 192;

// The stage radius for a radius and a rectangle, and whether two stages run.
int16_t super_soften_stage_radius(int32_t radius, const ShortRect& rect, bool* two_stages);
// Filters rect of the picture in place; rect becomes the area that may have changed (the
// rectangle grown by every stage, clipped to the picture). Unchanged when memory is short.
void super_soften_rect(ShortRect* rect, int32_t radius, uint8_t wraps, picture* target);
// Writes a column through the selection, the part outside the picture left out.
void put_clipped_column(picture* target, int16_t column, int16_t first_row, int16_t count, uint32_t* values);

// The command: the dialog unless played back; 0 when nothing was done.
int16_t run_super_soften(int16_t play);
void record_super_soften();
bool super_soften_script(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
