// The slider procedures of the brush controls: a slider bound to a control that shows a field of
// the brush is linked to that control's value, and a change of it becomes the brush's setting
// (recorded like any change of a brush control, and pushed to the setting's other controls).
#include <cstring>
#include <optional>

#include "brushes/brush_size.h"
#include "brushes/controls/brush_control_settings.h"
#include "brushes/controls/brush_control_values.h"
#include "brushes/controls/brush_members.h"
#include "commands/control_names.h"
#include "commands/slider_procedures.h"
#include "paint/brush_substitution.h"
#include "palettes/CDropDownSliderControl.h"
#include "palettes/objects/edit_text_object.h"
#include "palettes/objects/slider_object.h"
#include "tbx_text.h"

namespace {

int16_t bound_control(const unsigned char* bind_name) {
  if (!bind_name) return -1;
  char name[256];
  tbx_pstr_to_cstr(bind_name, name);
  return control_id_from_name(name);
}

int16_t bound_control(const slider_object* object) { return object ? bound_control(object->bind_name) : -1; }

// A slider record is owned by a palette slider or by a number field with a drop-down slider.
int16_t owner_control(void* owner) {
  auto* object = static_cast<palette_obj*>(owner);
  if (auto* slider = dynamic_cast<slider_object*>(object)) return bound_control(slider);
  if (auto* field = dynamic_cast<edit_text_object*>(object)) return bound_control(field->bind_name);
  return -1;
}

constexpr int16_t kBrushSizeControl = 80;
constexpr int16_t kMinSizeFractionControl = 81;
constexpr int16_t kSizeStepControl = 82;

// A number field that edits a tool's own variant shows that variant's size.
bool edits_substitute(void* owner) {
  auto* field = dynamic_cast<edit_text_object*>(static_cast<palette_obj*>(owner));
  return field && field->substitute;
}

void link_to_brush_value(LegacySlider* slider) {
  if (!slider || !slider->owner) return;
  const int16_t control = owner_control(slider->owner);
  if (control == kBrushSizeControl && edits_substitute(slider->owner)) {
    slider->value_ptr = &brush_size_state().substitution_radius_log;
    return;
  }
  if (int32_t* location = brush_control_value_location(control)) slider->value_ptr = location;
}

// The palette slider being dragged, or the number field whose drop-down slider moves.
int apply_brush_value() {
  LegacySlider* slider = nullptr;
  int16_t control = -1;
  // A field of a tool's property bar edits the tool's own variant, not the user's brush.
  bool tools_variant = false;
  if (slider_object* object = slider_being_tracked()) {
    slider = object->slider;
    control = bound_control(object);
  } else if (edit_text_object* field = drop_down_field_being_moved()) {
    slider = field->slider;
    control = bound_control(field->bind_name);
    tools_variant = field->substitute != 0;
  }
  if (!slider || !slider->value_ptr) return 0;
  // The size controls follow the drag (the size on its log scale); the palette command's commit
  // records the change.
  switch (control) {
    case kBrushSizeControl: follow_size_drag(); return 1;
    case kMinSizeFractionControl: set_min_size_fraction(*slider->value_ptr); return 1;
    case kSizeStepControl: set_size_step(*slider->value_ptr); return 1;
    default: break;
  }
  // Read before a tool's variant is swapped in: the swap loads the controls' values afresh.
  const int32_t value = *slider->value_ptr;
  const int16_t member = brush_member_of_control(control);
  const int16_t setting = member >= 0 ? -1 : brush_setting_of_attribute(brush_control_attribute(control));
  if (member < 0 && setting < 0) return 0;
  if (tools_variant && setting >= 0 && play_tool_variant_setting(setting, value, false)) return 1;
  std::optional<SubstituteInForAction> tools_brush;
  if (tools_variant) tools_brush.emplace();
  // A member follows the drag without recording it: the palette command's commit records it.
  // So does any other setting: recorded at every motion, one drag would replay as a run of
  // settings.
  if (member >= 0) live_brush_member(member, value);
  else apply_brush_control_setting(setting, value);
  return 1;
}

struct BrushSliderRegistrar {
  BrushSliderRegistrar() {
    for (const char* name : slider_command_names().first(kBrushControlSliderCommands))
      register_slider_procedures(name, link_to_brush_value, apply_brush_value);
  }
} const registrar;

}  // namespace
