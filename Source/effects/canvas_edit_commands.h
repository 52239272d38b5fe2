// Canvas edits and gradients: flips,
// the crop tool's settings and the gradients and their library.
#pragma once

#include <cstdint>
#include <string>

class BrslEditArea;

struct CanvasEditCommandsState {
  int16_t grad = 0;
};
CanvasEditCommandsState& canvas_edit_commands_state();

void capture_gradient();
void express_gradient_in_image(int16_t playback);
void run_gradient_editor();
void save_gradient();
void open_gradient_library();
void open_default_gradient_library();
void reload_gradient_library();
void set_grad(int16_t value);
// The crop frame of the edit area runs its next phase (no document has a crop frame yet).
void step_crop_frame(BrslEditArea* area);
// A shown crop frame of the edit area goes (no document has one yet).
void erase_crop_frame(BrslEditArea* area);
bool crop_frame_shown(BrslEditArea* area);
