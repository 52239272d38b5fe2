// The magic wand: a click samples the colour under the pointer and its four neighbours (a drag
// samples more); the colours form a colour set, widened by the tolerance, softened by the
// feather, and every pixel whose colour falls in the widened set gets a selection-mask value,
// either only where it is connected to the click or everywhere (in the picture or a dragged
// rectangle). Its settings live in property-bar controls, commands and session records; the
// same steps replay recorded clicks. Interface thread only.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tools/DocMousePoint.h"
#include "scripts/script_registry.h"
#include "tools/wand/wand_cube.h"

class canvas;
class picture;

// Controls of the wand's settings.
constexpr int16_t kWandAntialiasControl = 329;
constexpr int16_t kWandContiguousControl = 330;
constexpr int16_t kWandFeatherControl = 331;
constexpr int16_t kWandToleranceControl = 333;
constexpr int16_t kWandSelectionModeControl = 388;
// Undo kind of a wand operation.
constexpr int16_t kWandUndoKind = 252;
// Session records.
constexpr int16_t kWandOptionsOpcode = 268;
constexpr int32_t kWandOptionsLength = 20;
constexpr int16_t kWandDownOpcode = 267;
constexpr int32_t kWandDownLength = 16;
constexpr int32_t kWandSettingLimit = 16711680;  // 255.0 in 16.16
constexpr int32_t kWandPointLimit = 100000000;
// Labels of the options' parameters.
constexpr int16_t kWandToleranceLabel = 407;
constexpr int16_t kWandFeatherLabel = 408;
constexpr int16_t kWandFlagsLabel = 409;
constexpr int16_t kWandStyleLabel = 426;
// A dragged rectangle of at least this many window pixels wide or high limits the wand to it.
constexpr int16_t kWandAreaMinimum = 16;

// The wand's program-wide state.
struct MagicWandState {
  int32_t tolerance = 32 << 16;  // 16.16, 0 to 255
  int32_t feather = 0;           // 16.16, 0 to 255
  uint8_t antialias = 1;
  uint8_t contiguous = 1;
  int16_t selection_mode = 2;   // what a plain click does: 0 subtract, 1 add, 2 new
  int16_t selection_style = 0;  // of the operation under way
  int32_t radius[3] = {8, 8, 8};      // red, green, blue: trunc(round(tolerance) / 4)
  int32_t decay[3] = {255, 255, 255};  // 255 - round(feather)
  ColorCube colour_set = colour_set_header();
  ColorCube cube = membership_cube_header();
  uint8_t cube_valid = 0;
  int16_t last_point[2] = {0, 0};  // h, v in target coordinates
  ShortRect area_rect{};
  uint8_t area_set = 0;
  ShortRect framed_rect{};  // window coordinates
  uint8_t framed = 0;
  int16_t anchor[2] = {0, 0};
  picture* target = nullptr;
  canvas* owner = nullptr;
};
MagicWandState& magic_wand_state();

// (x + 0x8000) >> 16 of a 16.16 value.
int32_t wand_round(int32_t fixed);
void recompute_wand_radii();

void set_wand_tolerance(int32_t tolerance);
void set_wand_feather(int32_t feather);
void set_wand_antialias(int32_t flag);
void set_wand_contiguous(int32_t flag);
void set_wand_selection_mode(int16_t mode);
// Controls 331 and 333 from the feather and tolerance, 329 and 330 from the flags, 388 from the
// selection mode.
void sync_wand_controls();
// The tolerance and feather sliders edit the wand's own settings in place; a change recomputes
// the radii and decay and shows the value at once.
void register_wand_slider_procedures();
// "Reset Magic Wand": mode 2, tolerance 32, antialias and contiguous on (the feather stays); the
// current canvas's selection dropped for a reselect; the work buffers made ready.
void reset_magic_wand();
// Allocates the colour set and the cube when they do not exist yet, else zero-fills them; clears
// cube valid and area set, and the last point becomes (0, 0).
void reset_fill_work_buffers();

// The picture the wand works on for the canvas (null: the current one): the canvas itself
// without a current layer, a watercolour or liquid-ink layer itself, an image layer after its
// floating selection is committed into it; none for any other layer.
picture* get_wand_target_picture(canvas* c);

// Adds a colour (a layer pixel converted first) to the colour set.
void add_wand_colour(uint32_t pixel);
// Builds the membership cube from the colour set and the settings.
void build_wand_cube();
// True when the pixel's colour is a member (the cube is built first when it is not valid).
bool wand_color_matches(uint32_t pixel);
// The pixel with its top byte replaced by the wand's mask value: 255 - membership, or the
// membership itself for a subtracting operation.
uint32_t wand_pixel_mask(uint32_t pixel);

// The wand on the event: style 0 new, 1 add, 2 subtract; sample: a new colour set at the click
// (false: the colour set of the last click, applied anew).
void magic_wand_select(Vantyr::Brisal::Tools::DocMousePoint& point, int16_t style, bool sample);
// The antialiasing pass over an area of the canvas.
void antialias_wand_selection(const ShortRect& area);

bool magic_wand_options_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool magic_wand_down_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
