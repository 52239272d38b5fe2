// The program's one current weave: the draft that the weave fill, the "Current Weave" picture
// and the Weaves palette show, its name, the cell sizes and the slider values that edit its
// thread sizes, the palette controls that show them and the commands that set them, and the two
// colour-set commands. Every change is shown on the bound controls and recorded as a session
// setting. Interface thread only.
#pragma once

#include <cstdint>

#include "content/pattern_selector.h"
#include "tbx_basics.h"

struct WeaveDraft;
struct LegacySlider;

// The controls that show the weave.
constexpr int16_t kCurrentWeaveControl = 148;
constexpr int16_t kWeaveColumnsControl = 334;
constexpr int16_t kWeaveFiberTypeControl = 336;
constexpr int16_t kWeaveHScaleControl = 337;
constexpr int16_t kWeaveHThicknessControl = 338;
constexpr int16_t kWeaveNameControl = 339;
constexpr int16_t kWeavePreviewControl = 340;
constexpr int16_t kWeaveRowsControl = 341;
constexpr int16_t kWeaveVScaleControl = 342;
constexpr int16_t kWeaveVThicknessControl = 343;
// The session settings of the weave controls.
constexpr int16_t kWeaveHScaleSetting = 67;
constexpr int16_t kWeaveVScaleSetting = 68;
constexpr int16_t kWeaveHThicknessSetting = 69;
constexpr int16_t kWeaveVThicknessSetting = 70;
constexpr int16_t kWeaveFiberSetting = 71;
constexpr int16_t kPutColorSetSetting = 72;
constexpr int16_t kGetColorSetSetting = 73;
constexpr int16_t kWeaveMenuCondition = 99;

struct CurrentWeaveState {
  WeaveDraft* weave = nullptr;
  PStr255 name = {};
  int16_t h_cell = 3;  // warp width + warp gap
  int16_t v_cell = 3;  // weft height + weft gap
  int32_t h_scale = 3 << 16;  // 16.16, the cells as the sliders hold them (1.0 to 20.0)
  int32_t v_scale = 3 << 16;
  int32_t h_thickness = 0xAAAB;  // 16.16, the thread's share of its cell (0.0 to 1.0)
  int32_t v_thickness = 0xAAAB;
  uint8_t weave_defined = 0;  // what menu condition 99 reads
  // The stamp of the library entry the weave was loaded from (weave_entry_stamp), 0 once the
  // weave came from anywhere else: a refill keeps the weave as the user has it (its scales,
  // thicknesses, fibre type and colours) while the library still holds that entry.
  uint64_t library_entry = 0;
  // Counts the changes to the current weave (another made current, its sizes, fibre or colours
  // changed): what shows the weave outside the palettes tells by it that it is out of date.
  uint32_t changes = 0;
};
CurrentWeaveState& current_weave_state();
WeaveDraft* current_weave();
// The current weave replaced by the one given (the old one freed), without controls or records:
// a cell picture standing in while it is drawn, and tests.
void replace_current_weave(WeaveDraft* weave);

// Loads the named weave of the current weaving library and makes it current: the controls show
// it, the fill source becomes the weave when another weave was current, and the choice is
// recorded. A weave that cannot be loaded leaves the default weave current under that name.
void make_weave_current(const unsigned char* name);
// The "Set Weave" command: the weave of the selector's cell, when the cell has a name.
void set_weave_by_index(int16_t index);

// 16.16 pixel counts: (v + 0x8000) / 65536 for 0x8000 to 0x7FFF7FFF, else 1.
int16_t weave_thread_pixels(int32_t value);
// Store the value and show it; the commands then apply it.
void set_weave_h_scale(int32_t value);
void set_weave_h_thickness(int32_t value);
void set_weave_v_scale(int32_t value);
void set_weave_v_thickness(int32_t value);
// The thread sizes from the slider state, shown and recorded (settings 67, 69, 68, 70).
void apply_weave_h_scale();
void apply_weave_h_thickness();
void apply_weave_v_scale();
void apply_weave_v_thickness();
// "Toggle Weaving Fiber Type" and setting 71: on for shaded.
void set_weave_fiber_type(bool shaded);
// The colours of the colour patterns as a new colour set, one colour per symbol, named by it.
void get_weave_color_set();
// Each colour of the set into the colour-table entry its name's first character selects.
void put_color_set_in_weave();
// What shows the weave after it changed: the previews, the repeat size and the fill preview.
void show_weave_changed(bool now);
// The slider state and the controls from the current weave's thread sizes.
void show_weave_sizes();
// "Weave Name" shows the current weave's name through the string substitution.
void show_weave_name();
uint8_t weave_defined();
// The procedures of the palette's weave controls and sliders.
void init_weave_palette_objects();
// The Weaves palette (palette 6, from its palette resource), hidden until shown; and closed.
constexpr int16_t kWeavesPalette = 6;
constexpr int16_t kWeavesPaletteResource = 6;
bool open_weaves_palette();
void close_weaves_palette();
