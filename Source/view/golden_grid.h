// The divine-proportion (golden) grid as its palette, menus and named commands drive it. Every
// document keeps its own record; with no document open the commands change a program-wide
// default record instead, which new documents do not inherit.
#pragma once

#include <cstdint>

#include "document/tree/GoldenGridParam.h"
#include "view/grid_change_tracking.h"
#include "view/grid_slider_units.h"

// The golden-grid palette's controls.
constexpr int16_t kGoldenSectionControl = 440;
constexpr int16_t kGoldenPresetsPopup = 441;
constexpr int16_t kGoldenAddPresetControl = 442;
constexpr int16_t kGoldenDeletePresetControl = 443;
constexpr int16_t kGoldenOrientationControl = 444;
constexpr int16_t kGoldenSizeControl = 445;
constexpr int16_t kGoldenAngleControl = 446;
constexpr int16_t kGoldenGridColourControl = 447;
constexpr int16_t kGoldenGridCheckControl = 448;
constexpr int16_t kGoldenSpiralColourControl = 449;
constexpr int16_t kGoldenSpiralCheckControl = 450;
constexpr int16_t kGoldenAxisColourControl = 451;
constexpr int16_t kGoldenAxisCheckControl = 452;
constexpr int16_t kGoldenOpacityControl = 453;
constexpr int16_t kGoldenLevelsControl = 454;

// The record of the canvas in the front document window, else the default record.
GoldenGridParam& current_golden_grid_param();

class CGoldenGridDocumentDirty : public CSetDocumentDirty<GoldenGridParam> {
 public:
  CGoldenGridDocumentDirty() : CSetDocumentDirty<GoldenGridParam>(current_golden_grid_param) {}
};
class CGoldenGridDocumentAndPresetDirty : public CSetDocumentAndPresetDirty<GoldenGridParam> {
 public:
  CGoldenGridDocumentAndPresetDirty()
      : CSetDocumentAndPresetDirty<GoldenGridParam>(current_golden_grid_param, kGoldenPresetsPopup) {}
};

// What the palette's sliders show and edit (16.16): size / 100, the angle in slider units,
// opacity / 100 and the level count.
struct GoldenSliderStorages {
  int32_t size = 0;
  int32_t angle = 0;
  int32_t opacity = 0;
  int32_t levels = 0;
};
GoldenSliderStorages& golden_slider_storages();

// The value commands; each keeps its slider's storage and leaves the preset pop-up showing none
// when it changed the record.
void set_golden_size(int32_t value);         // 16.16 percent / 100
void set_golden_angle(int32_t value);        // slider units, brought into [0, 2 pi]
void set_golden_opacity(int32_t value);      // 16.16 percent / 100, rounded
void set_golden_levels(int32_t value);       // 16.16 count, rounded
void set_golden_orientation(int16_t value);  // 0 to 7, the low byte
void enable_golden_grid(bool on);
void enable_golden_spiral(bool on);
void enable_golden_axis(bool on);

// Showing and hiding keep the preset pop-up's item.
void enable_golden_section(bool on);
void toggle_golden_section();
bool golden_section_visible();

// The palette shows the current record; reset_popup also leaves the preset pop-up at none.
void update_golden_grid_palette(bool reset_popup);

// "Reset Golden" with the golden tool: the defaults, hidden, and the palette with them.
void reset_golden_grid();

// Links the palette's sliders to their storages (once, at start-up).
void init_golden_grid_palette_objects();
