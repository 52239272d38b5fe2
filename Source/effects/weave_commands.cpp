/*
 * Holds the weave settings in one program-wide state object. A setter writes the working value,
 * and the matching commit copies it to a separate field, so a committed size keeps its old value
 * until its own commit is called. The editing, colour set and library commands change no state
 * here and report that the feature is unavailable.
 */
#include "effects/weave_commands.h"

#include "app/dialogs/feature_availability.h"

// Built with the struct's defaults on the first call and kept for the whole run; callers share it
// by reference, so a write is seen at once everywhere.
WeaveCommandsState& weave_commands_state() {
  static WeaveCommandsState state;
  return state;
}

void set_weave(int16_t value) { weave_commands_state().weave = value; }

void set_weave_h_scale(int32_t value) { weave_commands_state().weave_h_scale = value; }

void set_weave_h_thickness(int32_t value) { weave_commands_state().weave_h_thickness = value; }

void set_weave_v_scale(int32_t value) { weave_commands_state().weave_v_scale = value; }

void set_weave_v_thickness(int32_t value) { weave_commands_state().weave_v_thickness = value; }

void set_weaving_fiber_type(bool fiber) { weave_commands_state().weaving_fiber_type = fiber; }

uint8_t weave_defined() { return weave_commands_state().weave_defined; }

void edit_weave() {
  report_feature_unavailable("Edit Weave");
}

void save_weave() {
  report_feature_unavailable("Save Weave");
}

void weave_get_color_set() {
  report_feature_unavailable("Get Color Set");
}

void weave_put_color_set() {
  report_feature_unavailable("Put Color Set");
}

void open_weave_library() {
  report_feature_unavailable("Weave Library");
}

void reload_weave_library() {
  report_feature_unavailable("Weave Library");
}

void commit_weave_h_scale() { weave_commands_state().committed_weave_h_scale = weave_commands_state().weave_h_scale; }

void commit_weave_h_thickness() { weave_commands_state().committed_weave_h_thickness = weave_commands_state().weave_h_thickness; }

void commit_weave_v_scale() { weave_commands_state().committed_weave_v_scale = weave_commands_state().weave_v_scale; }

void commit_weave_v_thickness() { weave_commands_state().committed_weave_v_thickness = weave_commands_state().weave_v_thickness; }
