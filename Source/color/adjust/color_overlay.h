// Effects > Surface Control > Color Overlay: the operation area tinted with the current colour,
// as a dye mixed through the absorption tables or as a cover blended over each pixel, at an
// opacity scaled per pixel by the chosen source. Undoable, recorded as "color_overlay"
// (opcode 18).
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_dialog.h"
#include "color/adjust/ColorOverlaySettings.h"

class picture;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kColorOverlayOpcode = 18;
constexpr int16_t kColorOverlayDialog = 17;
constexpr int32_t kColorOverlayRecordLength = 24;

ColorOverlaySettings& color_overlay_settings();

// The new colour of one pixel (bits 24-31 kept) for the strength s (0 .. 65535).
uint32_t overlay_pixel(uint32_t pixel, uint32_t colour, uint32_t strength, int16_t model, bool negative);
// The dialog's preview (item 3) and opacity slider (item 4) drawn; other items draw nothing.
void color_overlay_item_proc(TbxDialogPtr dialog, int16_t item);
// The slider moved: the opacity follows its value exactly and the preview is computed again.
void color_overlay_opacity_changed();
// playback 0 asks with the dialog first.
void color_overlay(int16_t playback);
// False after message 11 or when the user stopped it (abort flag set).
bool color_overlay_rows(picture* target, const ShortRect& rect, ShiftSource using_source, bool masked, bool preview);

bool color_overlay_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
