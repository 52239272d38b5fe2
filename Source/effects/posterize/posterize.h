// Effects > Tonal Control > Posterize: every 8-bit channel value of the target's area reduced to
// a number of evenly spaced levels. The dialog previews the change live; the script command is
// "posterize" (opcode 23), which replays it without the dialog.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_dialog.h"

class picture;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kPosterizeOpcode = 23;
constexpr int16_t kPosterizeDialog = 68;
constexpr int32_t kPosterizeRecordLength = 10;
constexpr int16_t kPosterizeFewestLevels = 2;
constexpr int16_t kPosterizeMostLevels = 128;

// The level count of the dialog, the preview and playback; a played-back record overwrites it.
extern int16_t posterize_levels;

// Value v becomes ((v x levels) div 256) x 255 div (levels - 1).
void build_posterize_table(int16_t levels, uint8_t table[256]);
// The command (playback: the recorded level count, no dialog, a layer converted without asking).
void posterize_command(bool playback);
// The rectangle of the picture (its own coordinates) posterized; with preview into the effect
// preview's pixmap instead of the picture; with merge each row is blended back by the selection.
// False when the run was stopped or could not be done (its undo step then taken back).
bool posterize_area(picture* p, const ShortRect& area, int16_t levels, bool merge, bool preview);
void posterize_preview_proc(TbxDialogPtr dialog, int16_t item);
bool posterize_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
