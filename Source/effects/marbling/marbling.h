// Marbling: rakes of evenly spaced tines drawn through paint floating on a bath, one pass after
// the other, along the rows or the columns, with a signed pull and tines that may follow a sine
// path. The picture is resampled backwards: each pixel takes its colour from where the passes,
// undone last first, say it came from. The script command is "apply_marbling" (opcode 61).
#pragma once

#include <cstdint>
#include <vector>

#include "effects/marbling/MarblingRecipe.h"
#include "ShortRect.h"

class canvas;
class picture;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kMarblingOpcode = 61;
constexpr int32_t kMarblingRecordLength = 36;

// A pass with its working values and its two tables.
struct PreparedMarblingPass {
  bool horizontal = true;
  double A = 0.0, P = 0.0, comb_shift = 0.0, spacing = 0.0;
  bool identity = false;  // a pass without spacing moves nothing
  std::vector<double> pull_profile;  // 1024 entries
  std::vector<double> wave;          // 8192 entries, empty when A is 0
};
// False when its tables cannot be had.
bool prepare_marbling_pass(const MarblingPass& pass, PreparedMarblingPass* out);
// The mapped along and across fractions of the point (across a, along b) through one pass.
void map_marbling_point(const PreparedMarblingPass& pass, double a, double b, double* mapped_b, double* mapped_a);

// Resamples the area (the target's own coordinates) through the passes from the pixels as they
// are; with merge the new rows go through the selection mask. Returns having written nothing when
// its memory is lacking, and at once when the user stops it (the caller undoes what was written).
void render_marbling(picture* target, canvas* owner, const ShortRect& area, const std::vector<MarblingPass>& passes,
                     int16_t quality, bool merge_by_mask);

// The pass the "apply_marbling" record carries, in 16.16.
struct MarblingScriptSettings {
  int32_t spacing = 0x2AAB;
  int32_t offset = 0;
  uint8_t horizontal = 1;
  int32_t pull = 0x8000;
  int32_t waviness = 0x8000;
  int32_t wavelength = 0x4000;
  int32_t phase = 0;
};
MarblingScriptSettings& marbling_script_settings();
MarblingRecipe& current_marbling_recipe();

void run_marbling(int16_t from_script);
void record_apply_marbling();
bool apply_marbling_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
