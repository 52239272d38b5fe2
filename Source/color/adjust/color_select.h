// Color Select and New From Color Range: the pixels whose colour lies in a range about a colour
// picked on the document become the selection, or a new mask channel; a dialog with six range
// sliders, Inverse and a preview, and the script commands "color_select" and "color_mask".
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "color/adjust/ColorSelectSettings.h"
#include "tbx_dialog.h"

class picture;
struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kColorRangeOpcode = 109;
constexpr int32_t kColorRangeRecordLength = 38;
constexpr int16_t kColorSelectDialog = 139;
constexpr int16_t kColorSelectProgressTitle = 356;  // of string list 1

ColorSelectSettings& color_select_settings();

// The mask of the rectangle (target coordinates) by the weight tables: written into the canvas
// selection (select 1 on a layer), the selected mask channel (select 0) or the target's own mask
// byte; with preview, shown in the effect preview in the mask colour instead.
void color_range_mask_pass(picture* target, const ShortRect& rect, uint8_t select, uint8_t preview);
// The weight tables from the working values and the target colour.
void update_color_select_weights();

// select 1: Color Select; 0: New From Color Range. playback: without the dialog, from the
// settings and weight tables the script handler prepared.
void run_color_select(int16_t playback, int16_t select);
void color_select_item_proc(TbxDialogPtr dialog, int16_t item);
void record_color_range_selection(uint8_t select);
bool color_range_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
