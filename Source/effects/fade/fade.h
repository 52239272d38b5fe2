// Edit > Fade: the last pixel-changing operation is weakened by moving every pixel its undo
// record saved back toward its earlier state by a percentage (100 % brings the earlier state
// back, 0 % keeps the result). It works in place on the tiles the record holds, so only what the
// operation changed is visited, and adds no undo step of its own: Undo still goes back to before
// the faded operation. Its script command is "fade" (opcode 36).
#pragma once

#include <cstdint>

#include "ShortRect.h"

class picture;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kFadeOpcode = 36;
constexpr int16_t kFadeDialog = 26;

// 0 to 100, kept for the run; what the next dialog shows.
int16_t& fade_percent();
// The weight the blends move each value by toward its earlier one: fraction x 65535, rounded.
uint32_t fade_blend_weight(double fraction);

// The menu action: the dialog, then the fade and its record.
void fade_command();
// The rectangle, in canvas coordinates, of the tiles the newest undo record saved.
bool fade_changed_rect(ShortRect* out);
// True on OK with the new percent stored; Cancel leaves the percent as it was.
bool run_fade_dialog(const ShortRect& rect, picture* target);
// Moves every saved pixel of the newest undo record toward its earlier value by the fraction.
// False, with the pixels as they were and the memory message shown, when the tile engine could
// not serve every tile the fade touched; false too, with nothing shown, when there is nothing to
// fade.
bool fade_last_operation(double fraction);
// The preview's rows as the fade would leave them.
void render_fade_preview(picture* shown, const ShortRect& rect, double fraction);

bool fade_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
