// The slider procedures of the brush controls: a slider bound to a control that shows a field of
// the brush is linked to that control's value, and a change of it becomes the brush's setting
// (recorded like any change of a brush control, and pushed to the setting's other controls).
#include <cstring>

#include "brushes/controls/brush_control_settings.h"
#include "brushes/controls/brush_control_values.h"
#include "commands/control_names.h"
#include "commands/slider_procedures.h"
#include "palettes/objects/slider_object.h"
#include "tbx_text.h"

namespace {

int16_t bound_control(const slider_object* object) {
  if (!object) return -1;
  char name[256];
  tbx_pstr_to_cstr(object->bind_name, name);
  return control_id_from_name(name);
}

void link_to_brush_value(LegacySlider* slider) {
  if (!slider) return;
  if (int32_t* location = brush_control_value_location(bound_control(static_cast<slider_object*>(slider->owner))))
    slider->value_ptr = location;
}

int apply_brush_value() {
  slider_object* object = slider_being_tracked();
  if (!object || !object->slider || !object->slider->value_ptr) return 0;
  const int16_t setting = brush_setting_of_attribute(brush_control_attribute(bound_control(object)));
  if (setting < 0) return 0;
  change_brush_control_setting(setting, *object->slider->value_ptr);
  return 1;
}

struct BrushSliderRegistrar {
  BrushSliderRegistrar() {
    for (const char* name : slider_command_names().first(kBrushControlSliderCommands))
      register_slider_procedures(name, link_to_brush_value, apply_brush_value);
  }
} const registrar;

}  // namespace
