// Effects > Surface Control > Sketch: the area becomes a grey pencil drawing of its edges. The
// luminance is smoothed, an edge operator turns flat areas white and the darker side of each
// edge grey to black, the paper grain may roughen the lines, and faint isolated marks are
// cleaned away. The script command is "sketch" (opcode 326); presets are 'SKPS' resources of the
// preset file.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "effects/sketch/SketchSettings.h"

class picture;
struct ScriptRecordHeader;
struct ScriptSession;
struct TbxWindowRecord;

constexpr int16_t kSketchOpcode = 326;
constexpr int16_t kSketchDialog = 544;
constexpr int16_t kSketchPresetMenu = 534;
constexpr uint32_t kSketchPresetType = 0x534B5053;  // 'SKPS'
constexpr int32_t kSketchRecordLength = 28;

SketchSettings& sketch_settings();
// True when the area comes from a selection mask, so the result is blended through it.
bool& sketch_mask_flag();

// The command: 0 from the menu (dialog first, conversion asked), 1 when a script plays it back.
void sketch_command(int16_t playback);
// Appends the settings to every recording session.
void record_sketch();
bool sketch_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// The pixel work over the rectangle of the picture (its own coordinates); with mask the result
// is blended into the untouched pixels through the selection; preview writes into the dialog's
// preview and leaves the picture as it was.
void sketch_picture(picture* target, const ShortRect* rect, bool mask, bool preview);

// The row stages on float values, exposed for their own checks: each value below 0.9 is moved
// by the grain byte's distance from 100, and the floats become grey pixels.
void add_grain_to_row(float* values, const uint8_t* grain, int32_t count, float amount);
void luminance_to_grey_pixels(uint32_t* row, int32_t count);

// The dialog over the target's rectangle; true on OK. Cancel puts the settings back.
bool run_sketch_dialog(picture* target, const ShortRect& rect);
void dispose_sketch_sliders();
// The sliders' actions: each sets its setting from the slider's value and renders the preview.
int sketch_sensitivity_changed();
int sketch_smoothing_changed();
int sketch_grain_changed();
int sketch_threshold_high_changed();
int sketch_threshold_low_changed();
// Draws the preview (item 3) and brings the sliders of items 4 to 8 in line with their values.
void sketch_dialog_item_draw(TbxWindowRecord* dialog, int16_t item);
// The dialog's part of applying a preset: the sliders follow the settings (each slider's action
// renders the preview).
void show_sketch_settings_in_dialog();

// Presets: the pop-up's menu filled from the preset file (created first when asked), refreshed
// in an open dialog, one applied by its stored name, and the settings saved under a name.
void fill_sketch_preset_menu(bool create);
void rebuild_sketch_preset_menu(TbxWindowRecord* dialog);
void apply_sketch_preset(const unsigned char* stored_name);
bool save_sketch_preset();
