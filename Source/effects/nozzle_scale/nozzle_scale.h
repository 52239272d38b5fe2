// Set Nozzle Scale: the brush size chosen as a percentage of the loaded nozzle's cell size, so
// that the image hose sprays its images at that scale.
#pragma once

#include <cstdint>

constexpr int16_t kNozzleScaleDialog = 221;
constexpr int16_t kAddToMaskSetting = 56;  // the script setting of the add-to-mask option

// The scale the brush has now against the cells of width by height (1 without cells).
double nozzle_brush_scale(double brush_size, int16_t cell_width, int16_t cell_height);
// The brush size that gives the percentage for those cells, within 0.1 to 4000 pixels.
double brush_size_for_nozzle_scale(int16_t percent, int16_t cell_width, int16_t cell_height);

void set_nozzle_scale();

struct ScriptSession;
struct ScriptRecordHeader;

// The two check-box settings beside the image hose. "use_brush_grid" replays the hose's
// brush-grid option; "add_to_mask" is read and printed but changes nothing when it plays back.
bool use_brush_grid_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool add_to_mask_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
