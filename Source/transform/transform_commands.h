// Transform as the commands reach it: canvas rotation, the numeric dialogs of the transform tool
// and the reference layer.
#pragma once

#include <cstdint>
#include <string>

class cruiser;

constexpr int16_t kCanvasRotateOpcode = 339;

void rotate_canvas_by(double degrees, int16_t flag);
void rotate_canvas_arbitrary();
// Records the rotation by 180 degrees as a canvas rotation.
void record_rotate_180();
void run_numeric_scale_dialog();
void run_numeric_rotate_dialog();
void create_reference_layer();
void run_reference_transform_dialog();
void duplicate_and_transform();
// True for a group whose members, at every depth, are groups or shapes.
bool group_has_only_pixel_layers(const cruiser* item);
