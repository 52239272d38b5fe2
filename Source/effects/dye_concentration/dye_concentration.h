// Effects > Surface Control > Dye Concentration: each pixel of the area treated as a transparent
// dye on white paper whose concentration is multiplied by a factor, worked in optical density so
// that the change stays subtractive. The factor is one value ("maximum") or runs per pixel from
// "minimum" to "maximum" with a source byte chosen under "using". Undoable, recorded as
// "adjust_dye_concentration" (opcode 17).
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_dialog.h"

class picture;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kDyeConcentrationOpcode = 17;
constexpr int16_t kDyeConcentrationDialog = 18;
constexpr int16_t kDyeConcentrationMenu = 94;
constexpr int32_t kDyeConcentrationRecordLength = 34;

// The last used settings of the whole run of the program; a played-back record overwrites them.
extern double dye_maximum;
extern double dye_minimum;
extern int16_t dye_using;

// A factor as a 16-bit concentration: trunc(f x 8191.875 + 0.5), so 8.0 is 65535 and 1.0 is 8192;
// the value before it is taken modulo 65536.
int32_t dye_concentration_of(double factor);
// The concentration of a pixel whose source byte is v (-1: no source, the maximum's).
uint16_t dye_pixel_concentration(int32_t hi, int32_t lo, int32_t v);
// The pixel re-dyed at concentration c; its top byte is kept.
uint32_t dye_pixel(uint32_t pixel, uint16_t c);

void dye_concentration_command(int16_t from_script);
void run_dye_concentration(int16_t from_script);
// The pass over rect of p (its own coordinates); with preview into the effect preview. False
// after message 11 or when the user stopped it (the abort flag then set, the rows undone).
bool apply_dye_concentration_rows(picture* p, const ShortRect& rect, int16_t using_source, bool masked, bool preview);
void dye_concentration_draw_item(TbxDialogPtr dialog, int16_t item);
int dye_concentration_slider_action();

bool dye_concentration_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
