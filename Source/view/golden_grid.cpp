#include "view/golden_grid.h"

#include <numbers>

#include "app/dialogs/legacy_slider.h"
#include "commands/menu_conditions.h"
#include "commands/slider_procedures.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int16_t kDocumentOpenCondition = 2;
constexpr double kTwoPi = 2 * std::numbers::pi;

void invalidate_front_view() {
  if (BrslEditArea* area = current_edit_area()) area->Invalidate();
}

// A slider shows its storage; after the user moved it the storage goes to every control bound
// to the slider's id and the figure is drawn again.
template <int32_t GoldenSliderStorages::*Field, int16_t Control>
void link_slider(LegacySlider* slider) {
  if (slider) slider->value_ptr = &(golden_slider_storages().*Field);
}
template <int32_t GoldenSliderStorages::*Field, int16_t Control>
int slider_changed() {
  set_bound_controls_long(Control, golden_slider_storages().*Field, true);
  invalidate_front_view();
  return 1;
}
template <int32_t GoldenSliderStorages::*Field, int16_t Control>
void register_slider(const char* command) {
  register_slider_procedures(command, link_slider<Field, Control>, slider_changed<Field, Control>);
}

// A grid element's switch: its swatch is usable only while the element is drawn.
void enable_element(int index, bool on, int16_t swatch, int16_t check) {
  CGoldenGridDocumentAndPresetDirty guard;
  current_golden_grid_param().lines[index].shown = on ? 1 : 0;
  enable_bound_controls(on, swatch, false);
  set_bound_controls_bool(check, on, false);
  invalidate_front_view();
}

}  // namespace

GoldenGridParam& current_golden_grid_param() {
  if (BrslEditArea* area = current_edit_area())
    if (canvas* c = area->GetCanvas()) return c->divine_proportion;
  static GoldenGridParam fallback;  // the defaults, hidden
  return fallback;
}

GoldenSliderStorages& golden_slider_storages() {
  static GoldenSliderStorages storages;
  return storages;
}

void set_golden_size(int32_t value) {
  CGoldenGridDocumentAndPresetDirty guard;
  golden_slider_storages().size = value;
  // The product is taken in 32 bits first, as the palette's storage was always converted.
  const int32_t percent_fixed = static_cast<int32_t>(static_cast<uint32_t>(value) * 100u);
  current_golden_grid_param().size = percent_fixed / 65536.0;
  invalidate_front_view();
}

void set_golden_angle(int32_t value) {
  CGoldenGridDocumentAndPresetDirty guard;
  golden_slider_storages().angle = value;
  double angle = value * std::numbers::pi / kSliderPi;
  while (angle > kTwoPi) angle -= kTwoPi;
  while (angle < 0) angle += kTwoPi;
  current_golden_grid_param().angle = angle;
  invalidate_front_view();
}

void set_golden_opacity(int32_t value) {
  CGoldenGridDocumentAndPresetDirty guard;
  golden_slider_storages().opacity = value;
  current_golden_grid_param().opacity = static_cast<int16_t>((static_cast<int64_t>(value) * 100 + 32768) >> 16);
  invalidate_front_view();
}

void set_golden_levels(int32_t value) {
  CGoldenGridDocumentAndPresetDirty guard;
  golden_slider_storages().levels = value;
  current_golden_grid_param().levels = static_cast<uint16_t>((static_cast<int64_t>(value) + 32768) >> 16);
  invalidate_front_view();
}

void set_golden_orientation(int16_t value) {
  CGoldenGridDocumentAndPresetDirty guard;
  current_golden_grid_param().orientation = static_cast<uint8_t>(value & 0xFF);
  invalidate_front_view();
}

void enable_golden_grid(bool on) { enable_element(0, on, kGoldenGridColourControl, kGoldenGridCheckControl); }
void enable_golden_spiral(bool on) { enable_element(1, on, kGoldenSpiralColourControl, kGoldenSpiralCheckControl); }
void enable_golden_axis(bool on) { enable_element(2, on, kGoldenAxisColourControl, kGoldenAxisCheckControl); }

void enable_golden_section(bool on) {
  CGoldenGridDocumentDirty guard;
  current_golden_grid_param().enabled = on ? 1 : 0;
  update_golden_grid_palette(false);
}

void toggle_golden_section() { enable_golden_section(!golden_section_visible()); }

bool golden_section_visible() { return current_golden_grid_param().enabled != 0; }

void update_golden_grid_palette(bool reset_popup) {
  const bool open = query_menu_condition(kDocumentOpenCondition) != 0;
  const GoldenGridParam& rec = current_golden_grid_param();
  const bool active = open && rec.enabled;
  enable_bound_controls(open, kGoldenSectionControl, false);
  for (int16_t id : {kGoldenPresetsPopup, kGoldenAddPresetControl, kGoldenDeletePresetControl, kGoldenOrientationControl,
                     kGoldenSizeControl, kGoldenAngleControl, kGoldenGridCheckControl, kGoldenSpiralCheckControl,
                     kGoldenAxisCheckControl, kGoldenOpacityControl, kGoldenLevelsControl})
    enable_bound_controls(active, id, false);
  enable_bound_controls(active && rec.lines[0].shown, kGoldenGridColourControl, false);
  enable_bound_controls(active && rec.lines[1].shown, kGoldenSpiralColourControl, false);
  enable_bound_controls(active && rec.lines[2].shown, kGoldenAxisColourControl, false);
  set_bound_controls_short(kGoldenOrientationControl, rec.orientation, false);
  GoldenSliderStorages& s = golden_slider_storages();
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
  redraw_bound_controls(kGoldenGridColourControl, false);
  redraw_bound_controls(kGoldenSpiralColourControl, false);
  redraw_bound_controls(kGoldenAxisColourControl, false);
  if (reset_popup) set_bound_controls_short(kGoldenPresetsPopup, -1, false);
  invalidate_front_view();
}

void reset_golden_grid() {
  current_golden_grid_param() = GoldenGridParam{};
  update_golden_grid_palette(true);
}

void init_golden_grid_palette_objects() {
  register_slider<&GoldenSliderStorages::size, kGoldenSizeControl>("Set Golden Size");
  register_slider<&GoldenSliderStorages::angle, kGoldenAngleControl>("Set Golden Angle");
  register_slider<&GoldenSliderStorages::opacity, kGoldenOpacityControl>("Set Golden Opacity");
  register_slider<&GoldenSliderStorages::levels, kGoldenLevelsControl>("Set Golden Levels");
  update_golden_grid_palette(true);
}
