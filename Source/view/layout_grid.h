// The layout grid as its palette, menus and named commands drive it. Every document keeps its
// own record; with no document open the commands change a program-wide default record instead,
// which new documents do not inherit.
#pragma once

#include <cstdint>

#include "document/tree/LayoutGridParam.h"
#include "view/grid_change_tracking.h"
#include "view/grid_slider_units.h"

// The layout-grid palette's controls.
constexpr int16_t kLayoutPresetsPopup = 455;
constexpr int16_t kLayoutAddPresetControl = 456;
constexpr int16_t kLayoutDeletePresetControl = 457;
constexpr int16_t kLayoutVerticalColourControl = 458;
constexpr int16_t kLayoutHorizontalColourControl = 459;
constexpr int16_t kLayoutOpacityControl = 460;
constexpr int16_t kLayoutVerticalControl = 461;
constexpr int16_t kLayoutHorizontalControl = 462;
constexpr int16_t kLayoutGridControl = 463;
constexpr int16_t kLayoutVerticalCheckControl = 464;
constexpr int16_t kLayoutHorizontalCheckControl = 465;
constexpr int16_t kLayoutSyncControl = 466;
constexpr int16_t kLayoutSizeSyncControl = 467;
constexpr int16_t kLayoutSizeVerticalControl = 468;
constexpr int16_t kLayoutSizeHorizontalControl = 469;
constexpr int16_t kLayoutAngleControl = 470;

// The record of the canvas in the front document window, else the default record.
LayoutGridParam& current_layout_grid_param();

class CLayoutGridDocumentDirty : public CSetDocumentDirty<LayoutGridParam> {
 public:
  CLayoutGridDocumentDirty() : CSetDocumentDirty<LayoutGridParam>(current_layout_grid_param) {}
};
class CLayoutGridDocumentAndPresetDirty : public CSetDocumentAndPresetDirty<LayoutGridParam> {
 public:
  CLayoutGridDocumentAndPresetDirty()
      : CSetDocumentAndPresetDirty<LayoutGridParam>(current_layout_grid_param, kLayoutPresetsPopup) {}
};

// What the palette's sliders show and edit (16.16): opacity / 100, the two counts, the two
// sizes / 100 and the angle in slider units (205888 for pi).
struct LayoutSliderStorages {
  int32_t opacity = 0;
  int32_t vertical = 0;
  int32_t horizontal = 0;
  int32_t size_vertical = 0;
  int32_t size_horizontal = 0;
  int32_t angle = 0;
};
LayoutSliderStorages& layout_slider_storages();

// The value commands; a synchronised partner follows (its slider redrawn at once), and a change
// leaves the preset pop-up showing none.
void set_layout_grid_vertical(int32_t value);    // 16.16 column count, rounded
void set_layout_grid_horizontal(int32_t value);  // 16.16 row count, rounded
void set_layout_grid_opacity(int32_t value);     // 16.16 percent / 100, rounded
void set_layout_grid_angle(int32_t value);       // slider units, brought into [0, 2 pi]
void set_layout_grid_size_vertical(int32_t value);    // 16.16 percent / 100 of the height
void set_layout_grid_size_horizontal(int32_t value);  // 16.16 percent / 100 of the width
void set_layout_grid_sync(bool on);
void set_layout_grid_size_sync(bool on);
void enable_layout_grid_vertical(bool on);
void enable_layout_grid_horizontal(bool on);

// Showing and hiding keep the preset pop-up's item.
void enable_layout_grid(bool on);
void toggle_layout_grid();
bool layout_grid_visible();

// The palette shows the current record; reset_popup also leaves the preset pop-up at none.
void update_layout_grid_palette(bool reset_popup);

// "Reset Proportional Grid" with the layout-grid tool: the defaults, hidden.
void reset_layout_grid();

// Links the palette's sliders to their storages (once, at start-up).
void init_layout_grid_palette_objects();
