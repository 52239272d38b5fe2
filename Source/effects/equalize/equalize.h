// Effects > Tonal Control > Equalize: the tonal levels of the target remapped through one table
// made from a black point, a white point and a gamma (the level that becomes half intensity).
// The points are proposed from the area's levels histogram with one percent of the pixels
// clipped at each end. The dialog previews through the tonal tables, so no pixel changes until
// OK; the script command is "equalize" (opcode 50).
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "effects/equalize/EqualizeParameters.h"
#include "tbx_dialog.h"

class picture;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kEqualizeOpcode = 50;
constexpr int16_t kEqualizeDialog = 67;
constexpr int32_t kEqualizeRecordLength = 18;
constexpr int32_t kEqualizeShortRecordLength = 16;  // written when the gamma width is 0

EqualizeParameters& equalize_parameters();

// The map from the parameters into the red (byte 2) table, copied into the green, blue and
// master tables. Levels up to the black point become 0, from the white point up 255.
void build_equalize_map();
// The pixel pass over the current target under an undo step; Escape undoes the partial change
// and leaves the abort flag set. With the entire image the selection does not weight the change
// (and on the canvas the whole canvas is the area).
void equalize_levels(bool entire_image);
// The whole record of the parameters in force into every recording session.
void record_equalize(bool entire_image);
// Counts the levels of the area of the target (a layer or the canvas, in its own coordinates)
// and moves the two points to clip one percent of the pixels at each end. A layer's empty pixels
// are not counted.
void compute_equalize_histogram(picture* target, const ShortRect& area);
// The black point and white point from counts: where the running sum from each end first
// exceeds one hundredth of the total (the points stay where no level qualifies).
void place_equalize_points(const uint32_t* counts, int16_t* black, int16_t* white);

// A value in tenths of a percent (0 .. 1000 and up) as the 6-character text the dialog shows:
// "100.0%", " 50.0%", "  0.0%", the decimal separator the system's.
void format_tenths_percent(int32_t tenths, unsigned char* text);
// The gamma slider's value text.
void format_gamma_percent(int32_t value, unsigned char* text, uint8_t with_unit);

// The menu command: the dialog, then the pass and its record on OK.
void equalize_dialog();
void draw_equalize_user_item(TbxDialogPtr dialog, int16_t item);
void draw_equalize_markers(TbxDialogPtr dialog, const ShortRect& rect);
void update_equalize_preview(TbxDialogPtr dialog, bool entire_image);

bool equalize_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
