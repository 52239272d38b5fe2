#include "commands/control_groups.h"

#include "commands/control_binding.h"
#include "document/tree/document_globals.h"
#include "palettes/popup_object.h"

uint8_t custom_palette_editor_capturing = 0;
uint8_t command_dialog_capturing = 0;
int32_t pending_menu_selection = 0;

void enable_watercolor_controls(bool enable, bool now) {
  for (int16_t id : kWatercolourControls) enable_bound_controls(enable, id, now);
}

void enable_rake_controls(bool enable, bool now) {
  for (int16_t id : kRakeControls) enable_bound_controls(enable, id, now);
}

void enable_cloning_controls(bool enable, bool now) {
  for (int16_t id : {kCloneTypeControl, kCloneSourceRandomControl, kCloneLocationRandomnessControl,
                     kCloneHowOftenControl, kObeySourceSelectionControl})
    enable_bound_controls(enable, id, now);
  if (enable && clone_source) enable_bound_controls(true, kCopySourceSelectionControl, now);
}

LegacyPopup* find_bound_popup(int16_t control_id) {
  for (palette_obj* o = next_bound_control(nullptr, control_id); o; o = next_bound_control(o, control_id))
    if (auto* p = dynamic_cast<popup_object*>(o)) return &p->popup;
  return nullptr;
}

bool menu_choice_captured() { return custom_palette_editor_capturing || command_dialog_capturing; }
