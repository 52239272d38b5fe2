/*
 * Edits the golden grid's record and keeps the palette's controls in step with it. A slider setter
 * takes a guard that copies the record, writes the slider storage and the converted record field,
 * and invalidates the front view; the guard's destructor then compares the record with its copy.
 * update_golden_grid_palette works the other way, deriving storages and control values from the
 * record. The record is looked up at each call, so the same functions follow whichever document is
 * in front.
 */
#include "view/golden_grid.h"

#include <numbers>

#include "commands/menu_conditions.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int16_t kDocumentOpenCondition = 2;

// Field and control are template arguments, so each slider gets a GridSlider type of its own, tied
// to one member of the shared storages.
template <int32_t GoldenSliderStorages::*Field, int16_t Control>
void register_slider(const char* command) {
  GridSlider<GoldenSliderStorages, golden_slider_storages, Field, Control>::install(command);
}

// A grid element's switch: its swatch is usable only while the element is drawn.
void enable_element(int index, bool on, int16_t swatch, int16_t check) {
  // The guard must come before the first write, because its constructor takes the copy to compare
  // with. Its destructor runs after the last statement, when the record has its final value.
  CGoldenGridDocumentAndPresetDirty guard;
  current_golden_grid_param().lines[index].shown = on ? 1 : 0;
  enable_bound_controls(on, swatch, false);
  set_bound_controls_bool(check, on, false);
  invalidate_front_grid_view();
}

}  // namespace

// The reference points into the front canvas or at the static fallback, so fetch it again rather
// than keep it while the front document can change.
GoldenGridParam& current_golden_grid_param() {
  if (BrslEditArea* area = current_edit_area())
    if (canvas* c = area->GetCanvas()) return c->divine_proportion;
  static GoldenGridParam fallback;  // the defaults, hidden
  return fallback;
}

// One set serves the whole program, not one per document; update_golden_grid_palette refills it
// from the current record.
GoldenSliderStorages& golden_slider_storages() {
  static GoldenSliderStorages storages;
  return storages;
}

void set_golden_size(int32_t value) {
  CGoldenGridDocumentAndPresetDirty guard;
  // The storage keeps the raw 16.16 value and the record the percentage: 32768 stands for 50.
  golden_slider_storages().size = value;
  current_golden_grid_param().size = percent_from_slider(value);
  invalidate_front_grid_view();
}

void set_golden_angle(int32_t value) {
  CGoldenGridDocumentAndPresetDirty guard;
  // The storage takes the value as given, even where the record's angle is brought into range; the
  // next palette update derives the storage from the record again.
  golden_slider_storages().angle = value;
  current_golden_grid_param().angle = angle_from_slider(value);
  invalidate_front_grid_view();
}

void set_golden_opacity(int32_t value) {
  CGoldenGridDocumentAndPresetDirty guard;
  golden_slider_storages().opacity = value;
  current_golden_grid_param().opacity = rounded_percent_from_slider(value);
  invalidate_front_grid_view();
}

void set_golden_levels(int32_t value) {
  CGoldenGridDocumentAndPresetDirty guard;
  golden_slider_storages().levels = value;
  // The slider value 196608 is 3.0 in 16.16 and gives 3 levels.
  current_golden_grid_param().levels = static_cast<uint16_t>(count_from_slider(value));
  invalidate_front_grid_view();
}

void set_golden_orientation(int16_t value) {
  CGoldenGridDocumentAndPresetDirty guard;
  // Orientation has no slider storage to keep. Only the low byte is stored, so 259 becomes 3.
  current_golden_grid_param().orientation = static_cast<uint8_t>(value & 0xFF);
  invalidate_front_grid_view();
}

// The first argument is the element's place in the record's lines: 0 grid, 1 spiral, 2 axis. The
// palette update and the colour swatches rely on the same order.
void enable_golden_grid(bool on) { enable_element(0, on, kGoldenGridColourControl, kGoldenGridCheckControl); }
void enable_golden_spiral(bool on) { enable_element(1, on, kGoldenSpiralColourControl, kGoldenSpiralCheckControl); }
void enable_golden_axis(bool on) { enable_element(2, on, kGoldenAxisColourControl, kGoldenAxisCheckControl); }

void enable_golden_section(bool on) {
  // This guard does not touch the preset pop-up, and the false passed below leaves it alone too.
  CGoldenGridDocumentDirty guard;
  current_golden_grid_param().enabled = on ? 1 : 0;
  update_golden_grid_palette(false);
}

void toggle_golden_section() { enable_golden_section(!golden_section_visible()); }

bool golden_section_visible() { return current_golden_grid_param().enabled != 0; }

void update_golden_grid_palette(bool reset_popup) {
  const bool open = query_menu_condition(kDocumentOpenCondition) != 0;
  // With no document open this is the fallback record: its values are still shown, but the
  // controls are disabled.
  const GoldenGridParam& rec = current_golden_grid_param();
  const bool active = open && rec.enabled;
  // The section switch depends on the open document alone; if it needed rec.enabled as well, a
  // hidden section could not be switched back on from the palette.
  enable_bound_controls(open, kGoldenSectionControl, false);
  for (int16_t id : {kGoldenPresetsPopup, kGoldenAddPresetControl, kGoldenDeletePresetControl, kGoldenOrientationControl,
                     kGoldenSizeControl, kGoldenAngleControl, kGoldenGridCheckControl, kGoldenSpiralCheckControl,
                     kGoldenAxisCheckControl, kGoldenOpacityControl, kGoldenLevelsControl})
    enable_bound_controls(active, id, false);
  // A swatch has a third condition, that its own element is drawn, matching what enable_element
  // does.
  enable_bound_controls(active && rec.lines[0].shown, kGoldenGridColourControl, false);
  enable_bound_controls(active && rec.lines[1].shown, kGoldenSpiralColourControl, false);
  enable_bound_controls(active && rec.lines[2].shown, kGoldenAxisColourControl, false);
  set_bound_controls_short(kGoldenOrientationControl, rec.orientation, false);
  GoldenSliderStorages& s = golden_slider_storages();
  // The inverse of the setters' conversions: size 50 gives 32768, opacity 50 also 32768, and 3
  // levels 196608. An angle of pi radians gives kSliderPi.
  s.size = static_cast<int32_t>(65536.0 * rec.size / 100.0);
  s.opacity = static_cast<int32_t>(rec.opacity * 65536 / 100);
  s.levels = static_cast<int32_t>(rec.levels) * 65536;
  s.angle = static_cast<int32_t>(kSliderPi * rec.angle / std::numbers::pi);
  set_bound_controls_long(kGoldenSizeControl, s.size, false);
  set_bound_controls_long(kGoldenAngleControl, s.angle, false);
  set_bound_controls_long(kGoldenOpacityControl, s.opacity, false);
  set_bound_controls_long(kGoldenLevelsControl, s.levels, false);
  set_bound_controls_bool(kGoldenSectionControl, rec.enabled != 0, false);
  set_bound_controls_bool(kGoldenGridCheckControl, rec.lines[0].shown != 0, false);
  set_bound_controls_bool(kGoldenSpiralCheckControl, rec.lines[1].shown != 0, false);
  set_bound_controls_bool(kGoldenAxisCheckControl, rec.lines[2].shown != 0, false);
  // The swatches have no value to set here; they are redrawn because the record, and with it the
  // colours, may now be another document's.
  redraw_bound_controls(kGoldenGridColourControl, false);
  redraw_bound_controls(kGoldenSpiralColourControl, false);
  redraw_bound_controls(kGoldenAxisColourControl, false);
  if (reset_popup) set_bound_controls_short(kGoldenPresetsPopup, -1, false);
  invalidate_front_grid_view();
}

void reset_golden_grid() {
  // Only the record is reset here; the storages and controls hold the old values until the update
  // below derives them again.
  current_golden_grid_param() = GoldenGridParam{};
  update_golden_grid_palette(true);
}

void init_golden_grid_palette_objects() {
  register_slider<&GoldenSliderStorages::size, kGoldenSizeControl>("Set Golden Size");
  register_slider<&GoldenSliderStorages::angle, kGoldenAngleControl>("Set Golden Angle");
  register_slider<&GoldenSliderStorages::opacity, kGoldenOpacityControl>("Set Golden Opacity");
  register_slider<&GoldenSliderStorages::levels, kGoldenLevelsControl>("Set Golden Levels");
  // Runs after the sliders are registered and gives storages and controls their first values from
  // the record.
  update_golden_grid_palette(true);
}
