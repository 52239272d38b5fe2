/*
 * Applies one action to a group of controls or to chosen widgets of a single control, on top of
 * the control binding table. The group functions send each identifier of a fixed list through
 * enable_bound_controls. The others step through one identifier's widgets with next_bound_control,
 * which continues from the widget just handled, so a visit must not unbind that widget.
 */
#include "commands/control_groups.h"

#include <algorithm>
#include <cstring>

#include "brush_variant_record.h"
#include "commands/control_binding.h"
#include "commands/menu_state_flags.h"
#include "paint/brush_host.h"
#include "paint/clone_points.h"
#include "palettes/objects/slider_object.h"
#include "palettes/palette_commands.h"
#include "palettes/popup_object.h"


namespace {

// Serves both as the distance moved and as the mark of a hidden widget: a left edge of 50 becomes
// 10050, which later calls recognise as already hidden.
constexpr int16_t kOutOfSight = 10000;

// The kind is compared before the static_cast, which does no checking of its own.
template <typename Visit>
void each_bound_slider(int16_t control_id, Visit visit) {
  for (palette_obj* o = next_bound_control(nullptr, control_id); o; o = next_bound_control(o, control_id))
    if (o->kind == kSliderKind) visit(static_cast<slider_object*>(o));
}

}  // namespace

void enable_layer_controls(bool enable, bool now) {
  for (int16_t id : kLayerControls) enable_bound_controls(enable, id, now);
}

void enable_watercolor_controls(bool enable, bool now) {
  for (int16_t id : kWatercolourControls) enable_bound_controls(enable, id, now);
}

void enable_rake_controls(bool enable, bool now) {
  for (int16_t id : kRakeControls) enable_bound_controls(enable, id, now);
}

void enable_clone_controls(bool enable, bool now) {
  for (int16_t id : kCloneControls) enable_bound_controls(enable, id, now);
  const int16_t type = current_brush_variant.clone_type;
  // The range test comes first so that a type past the table's end is not used as an index; it
  // counts as not having four points, and the tiling control is then disabled even when enable is
  // true.
  const bool four_points = type < kCloneTypeCount && kClonePointCounts[type] == 4;
  enable_bound_controls(enable && four_points, kFourPointTilingControl, now);
}

void set_bound_sliders_title(int16_t control_id, const unsigned char* text) {
  if (!text) return;
  each_bound_slider(control_id, [&](slider_object* s) { s->SetTitle(text); });
}

void set_bound_sliders_label(int16_t control_id, const unsigned char* text) {
  if (!text) return;
  each_bound_slider(control_id, [&](slider_object* s) {
    // The text's first byte is its length. A text of 80 characters is stored with length 63 and
    // its first 63 characters, and no terminator is added.
    const uint8_t n = std::min<uint8_t>(text[0], 63);
    s->label_text[0] = n;
    std::memcpy(s->label_text + 1, text + 1, n);
  });
}

void show_bound_controls(bool show, int16_t control_id, bool now) {
  for (palette_obj* o = next_bound_control(nullptr, control_id); o; o = next_bound_control(o, control_id)) {
    if (!show && o->draw_rect.left < kOutOfSight) {
      // Asked for before the move, while draw_rect still covers the visible place the widget is
      // about to leave.
      o->Refresh(false);
      o->MoveBy(kOutOfSight, 0);
      o->Refresh(now);
    } else if (show && o->draw_rect.left > kOutOfSight) {
      o->MoveBy(-kOutOfSight, 0);
      o->Refresh(now);
    }
  }
}

popup_object* find_bound_popup(int16_t control_id) {
  for (palette_obj* o = next_bound_control(nullptr, control_id); o; o = next_bound_control(o, control_id))
    if (auto* p = dynamic_cast<popup_object*>(o)) return p;
  return nullptr;
}

void each_bound_popup(int16_t control_id, void (*visit)(popup_object*)) {
  for (palette_obj* o = next_bound_control(nullptr, control_id); o; o = next_bound_control(o, control_id))
    if (auto* p = dynamic_cast<popup_object*>(o)) visit(p);
}

bool menu_choice_captured() { return custom_palette_capture_active() || picking_menu_command(); }
