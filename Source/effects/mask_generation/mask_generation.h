// Masks made from a property of the image: the paper grain, the difference from the clone
// source, the clone source's own mask, the luminance of the image or of the clone source, or
// the distance from the current colour; written into the canvas's selection, into the selected
// mask channel or into the target's own mask bytes. Auto Select and New Mask From choose the
// target; both share one dialog and one script command. The settings last for the run.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class picture;
struct ScriptSession;
struct ScriptRecordHeader;

enum : int16_t {
  kGeneratePaperGrain = 1,
  kGenerateCloneDifference = 2,
  kGenerateCloneMask = 3,
  kGenerateLuminance = 4,
  kGenerateCloneLuminance = 5,
  kGenerateColourDistance = 6,
};

struct GenerateMaskSettings {
  int16_t source = kGenerateLuminance;
  uint8_t inverted = 0;
  uint8_t mask_limited = 0;  // a pixel selection limits where the new values go
};
GenerateMaskSettings& generate_mask_settings();

constexpr int16_t kGenerateMaskOpcode = 104;
constexpr int32_t kGenerateMaskRecordLength = 12;
constexpr int16_t kGenerateMaskDialog = 118;
constexpr int16_t kGenerateSourceMenu = 99;

// The value of one pixel from its source (table of the sources); other is the clone-source
// pixel (sources 2, 3 and 5) and colour the current colour (source 6).
uint8_t generate_mask_value(int16_t source, uint32_t pixel, uint32_t other, uint32_t colour);
// The values of rect (the target's coordinates) written row by row: selection 1 into the
// canvas's selection mask, 0 into the selected mask channel or the target's mask bytes. An
// abort undoes the command's undo step and leaves the abort flag set.
void generate_mask_rows(picture* target, const ShortRect& rect, bool selection);
// The clone source has an active frisket or a pixel mask selection (its mask is a source).
bool clone_source_has_selection();
// A source that needs a clone source (or the clone source's mask) that is not there becomes 4.
void make_generate_source_available();

void run_generate_selection(int16_t play);
void run_generate_mask(int16_t play);
bool generate_mask_script(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
