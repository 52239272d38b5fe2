// The session-script commands of the colour area besides the working colours' records:
// "set_paper_color" (opcode 294), which the Set Paper Color command records and playback applies
// to the current canvas, and the setting "printable_colors_only" (control setting 77), with the
// printable-colours-only mode it switches.
#pragma once

#include <cstdint>

struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kPaperColorOpcode = 294;
constexpr int16_t kPrintableColorsSetting = 77;
constexpr int16_t kPrintableColorOnlyControl = 278;

bool paper_color_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool printable_colors_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// Records the paper colour (0x00RRGGBB) into every recording session.
void record_paper_color(uint32_t colour);

// Switches printable-colours-only mode: on loads the separation tables (message 11 and no change
// when they cannot be had) and makes both engine words printable; off releases them and gives
// the engine the colours as they are. The swatches redraw, control 278 shows the mode and the
// setting is recorded.
void set_printable_colors_only(bool on);
