/*
 * Keeps three things in step: the front document's layout grid record, the 16.16 storages behind
 * the palette sliders, and the controls themselves. The setters take a slider value, store it raw,
 * convert it for the record and redraw the view. In the other direction update_layout_grid_palette
 * rebuilds the storages and controls from the record, and it has to run whenever the record
 * changes by another way. The two sync switches make the horizontal value follow the vertical one
 * when turned on, and afterwards either slider moves its partner.
 */
#include "view/layout_grid.h"

#include <numbers>

#include "commands/menu_conditions.h"
#include "view/grid_slider_units.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int16_t kDocumentOpenCondition = 2;

void invalidate_front_view() { invalidate_front_grid_view(); }

// The field and control are template arguments, so each slider gets its own pair of plain
// functions with no data to carry along.
template <int32_t LayoutSliderStorages::*Field, int16_t Control>
void register_slider(const char* command) {
  GridSlider<LayoutSliderStorages, layout_slider_storages, Field, Control>::install(command);
}

// A count and its partner: with sync on the partner takes the same storage and count and its
// slider redraws at once.
void set_count(int32_t value, bool vertical) {
  // The guard is made before the first change and lives until the function returns; the other
  // editing functions here do the same.
  CLayoutGridDocumentAndPresetDirty guard;
  LayoutGridParam& rec = current_layout_grid_param();
  LayoutSliderStorages& s = layout_slider_storages();
  // The record gets the rounded count while the storage keeps the fraction: 229376, or 3.5, is
  // stored raw and counts as 4. Note the crossed names: the vertical slider sets divisions_h and
  // the horizontal one divisions_v.
  const int16_t count = static_cast<int16_t>(count_from_slider(value));
  (vertical ? s.vertical : s.horizontal) = value;
  (vertical ? rec.divisions_h : rec.divisions_v) = count;
  if (rec.first_switch) {
    (vertical ? s.horizontal : s.vertical) = value;
    (vertical ? rec.divisions_v : rec.divisions_h) = count;
    set_bound_controls_long(vertical ? kLayoutHorizontalControl : kLayoutVerticalControl, value, true);
  }
  invalidate_front_view();
}

void set_size(int32_t value, bool vertical) {
  CLayoutGridDocumentAndPresetDirty guard;
  LayoutGridParam& rec = current_layout_grid_param();
  LayoutSliderStorages& s = layout_slider_storages();
  // Sizes stay fractional, unlike counts: 32768 gives 50.0 percent. Here the names are not
  // crossed, as vertical goes with height and horizontal with width.
  const double size = percent_from_slider(value);
  (vertical ? s.size_vertical : s.size_horizontal) = value;
  (vertical ? rec.height : rec.width) = size;
  // The partner gets the same raw value as well as the same size, so both sliders stand at the
  // same place.
  if (rec.square_cells) {
    (vertical ? s.size_horizontal : s.size_vertical) = value;
    (vertical ? rec.width : rec.height) = size;
    set_bound_controls_long(vertical ? kLayoutSizeHorizontalControl : kLayoutSizeVerticalControl, value, true);
  }
  invalidate_front_view();
}

// Index 0 is the vertical lines and 1 the horizontal. The colour swatch is usable only while its
// lines are shown, a rule that update_layout_grid_palette applies too.
void enable_lines(int index, bool on, int16_t swatch, int16_t check) {
  CLayoutGridDocumentAndPresetDirty guard;
  current_layout_grid_param().lines[index].shown = on ? 1 : 0;
  enable_bound_controls(on, swatch, false);
  set_bound_controls_bool(check, on, false);
  invalidate_front_view();
}

}  // namespace

// Returns the canvas's own record, so writing through the reference edits the document. With no
// front canvas the writes land in one shared static record, which keeps them for later calls.
// Fetch the reference anew for each operation, since it follows the front document.
LayoutGridParam& current_layout_grid_param() {
  if (BrslEditArea* area = current_edit_area())
    if (canvas* c = area->GetCanvas()) return c->layout_grid;
  static LayoutGridParam fallback;  // the defaults, hidden
  return fallback;
}

// One set serves every document, so after a change of front document it holds the old values until
// update_layout_grid_palette runs. Being static, its fields have fixed addresses, which the
// sliders need because they are linked by pointer.
LayoutSliderStorages& layout_slider_storages() {
  static LayoutSliderStorages storages;
  return storages;
}

void set_layout_grid_vertical(int32_t value) { set_count(value, true); }
void set_layout_grid_horizontal(int32_t value) { set_count(value, false); }
void set_layout_grid_size_vertical(int32_t value) { set_size(value, true); }
void set_layout_grid_size_horizontal(int32_t value) { set_size(value, false); }

void set_layout_grid_sync(bool on) {
  CLayoutGridDocumentAndPresetDirty guard;
  LayoutGridParam& rec = current_layout_grid_param();
  rec.first_switch = on ? 1 : 0;
  // Turning sync on copies the vertical value over the horizontal; turning it off changes neither
  // count.
  if (on) {
    LayoutSliderStorages& s = layout_slider_storages();
    s.horizontal = s.vertical;
    rec.divisions_v = rec.divisions_h;
    set_bound_controls_long(kLayoutHorizontalControl, s.horizontal, true);
  }
  set_bound_controls_bool(kLayoutSyncControl, on, false);
  invalidate_front_view();
}

void set_layout_grid_size_sync(bool on) {
  CLayoutGridDocumentAndPresetDirty guard;
  LayoutGridParam& rec = current_layout_grid_param();
  rec.square_cells = on ? 1 : 0;
  if (on) {
    LayoutSliderStorages& s = layout_slider_storages();
    // The height wins: the width and its slider take its value, and the old width is not kept.
    s.size_horizontal = s.size_vertical;
    rec.width = rec.height;
    set_bound_controls_long(kLayoutSizeHorizontalControl, s.size_horizontal, true);
  }
  set_bound_controls_bool(kLayoutSizeSyncControl, on, false);
  invalidate_front_view();
}

void set_layout_grid_opacity(int32_t value) {
  CLayoutGridDocumentAndPresetDirty guard;
  layout_slider_storages().opacity = value;
  // The record holds whole percents, so 49152 becomes 75.
  current_layout_grid_param().opacity = rounded_percent_from_slider(value);
  invalidate_front_view();
  set_bound_controls_long(kLayoutOpacityControl, value, false);
}

void set_layout_grid_angle(int32_t value) {
  CLayoutGridDocumentAndPresetDirty guard;
  layout_slider_storages().angle = value;
  // The storage keeps the slider's raw value while the record gets the angle brought into one
  // turn, so the two can differ by whole turns until the palette is next updated.
  current_layout_grid_param().angle = angle_from_slider(value);
  invalidate_front_view();
}

void enable_layout_grid_vertical(bool on) { enable_lines(0, on, kLayoutVerticalColourControl, kLayoutVerticalCheckControl); }
void enable_layout_grid_horizontal(bool on) {
  enable_lines(1, on, kLayoutHorizontalColourControl, kLayoutHorizontalCheckControl);
}

void enable_layout_grid(bool on) {
  CLayoutGridDocumentDirty guard;
  current_layout_grid_param().enabled = on ? 1 : 0;
  // Enables or disables the dependent controls and also redraws the view, so no separate redraw is
  // needed here.
  update_layout_grid_palette(false);
}

void toggle_layout_grid() { enable_layout_grid(!layout_grid_visible()); }

bool layout_grid_visible() { return current_layout_grid_param().enabled != 0; }

// Works from the record alone and never writes to it. The grid's own switch needs only an open
// document; the other controls need the grid enabled as well, and the colour swatches also need
// their lines shown.
void update_layout_grid_palette(bool reset_popup) {
  const bool open = query_menu_condition(kDocumentOpenCondition) != 0;
  const LayoutGridParam& rec = current_layout_grid_param();
  const bool active = open && rec.enabled;
  enable_bound_controls(open, kLayoutGridControl, false);
  for (int16_t id : {kLayoutPresetsPopup, kLayoutAddPresetControl, kLayoutDeletePresetControl, kLayoutVerticalCheckControl,
                     kLayoutHorizontalCheckControl, kLayoutSyncControl, kLayoutSizeSyncControl, kLayoutOpacityControl,
                     kLayoutVerticalControl, kLayoutHorizontalControl, kLayoutSizeVerticalControl,
                     kLayoutSizeHorizontalControl, kLayoutAngleControl})
    enable_bound_controls(active, id, false);
  enable_bound_controls(active && rec.lines[0].shown, kLayoutVerticalColourControl, false);
  enable_bound_controls(active && rec.lines[1].shown, kLayoutHorizontalColourControl, false);
  LayoutSliderStorages& s = layout_slider_storages();
  // Rebuilt from the whole count, so a slider left at 3.5 moves to 4.0, or 262144.
  s.vertical = rec.divisions_h * 65536;
  // With sync on the vertical value is used even if the record's two counts differ.
  s.horizontal = rec.first_switch ? s.vertical : rec.divisions_v * 65536;
  // The fraction is cut off, yet the percent survives the way back: 33 gives 21626, which rounds
  // to 33 again.
  s.opacity = static_cast<int32_t>(rec.opacity * 65536 / 100);
  // Adding one half rounds to the nearest step: a height of 50 percent gives 32768.
  s.size_vertical = static_cast<int32_t>(rec.height / 100.0 * 65536 + 0.5);
  s.size_horizontal = rec.square_cells ? s.size_vertical : static_cast<int32_t>(rec.width / 100.0 * 65536 + 0.5);
  s.angle = static_cast<int32_t>(kSliderPi * rec.angle / std::numbers::pi);
  set_bound_controls_long(kLayoutOpacityControl, s.opacity, false);
  set_bound_controls_long(kLayoutVerticalControl, s.vertical, false);
  set_bound_controls_long(kLayoutHorizontalControl, s.horizontal, false);
  set_bound_controls_long(kLayoutAngleControl, s.angle, false);
  set_bound_controls_long(kLayoutSizeVerticalControl, s.size_vertical, false);
  set_bound_controls_long(kLayoutSizeHorizontalControl, s.size_horizontal, false);
  set_bound_controls_bool(kLayoutGridControl, rec.enabled != 0, false);
  set_bound_controls_bool(kLayoutVerticalCheckControl, rec.lines[0].shown != 0, false);
  set_bound_controls_bool(kLayoutHorizontalCheckControl, rec.lines[1].shown != 0, false);
  set_bound_controls_bool(kLayoutSyncControl, rec.first_switch != 0, false);
  set_bound_controls_bool(kLayoutSizeSyncControl, rec.square_cells != 0, false);
  redraw_bound_controls(kLayoutVerticalColourControl, false);
  redraw_bound_controls(kLayoutHorizontalColourControl, false);
  // Done when the record is reset and at start-up; switching the grid on or off leaves the popup's
  // choice alone.
  if (reset_popup) set_bound_controls_short(kLayoutPresetsPopup, -1, false);
  invalidate_front_view();
}

void reset_layout_grid() {
  // The defaults have the grid hidden, so a reset also switches it off. The palette is updated
  // afterwards because it reads the new record.
  current_layout_grid_param() = LayoutGridParam{};
  update_layout_grid_palette(true);
}

void init_layout_grid_palette_objects() {
  register_slider<&LayoutSliderStorages::opacity, kLayoutOpacityControl>("Set Layout Grid Opacity");
  register_slider<&LayoutSliderStorages::vertical, kLayoutVerticalControl>("Set Layout Grid Vertical");
  register_slider<&LayoutSliderStorages::horizontal, kLayoutHorizontalControl>("Set Layout Grid Horizontal");
  register_slider<&LayoutSliderStorages::size_vertical, kLayoutSizeVerticalControl>("Set Layout Grid Size Vertical");
  register_slider<&LayoutSliderStorages::size_horizontal, kLayoutSizeHorizontalControl>("Set Layout Grid Size Horizontal");
  register_slider<&LayoutSliderStorages::angle, kLayoutAngleControl>("Set Layout Grid Angle");
  // Fills the storages from the record, so the sliders start from its values and not from the
  // storages' initial ones.
  update_layout_grid_palette(true);
}
