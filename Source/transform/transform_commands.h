// Transform as the commands reach it: canvas rotation, the numeric dialogs of the transform tool
// and the reference layer.
#pragma once

#include <cstdint>
#include <string>

class BrslEditArea;
class cruiser;

void run_numeric_scale_dialog();
void run_numeric_rotate_dialog();
// The handles of the current transform tool scaled or turned about their centre, from the
// corners saved when the dialog opened.
void apply_numeric_scale(BrslEditArea* area, double x_factor, double y_factor);
void apply_numeric_rotation(BrslEditArea* area, double angle);
// What OK in the rotate dialog does with the angle field: closes unapplied when it holds no
// number, stays open (after an alert that says why) when the number is past -360 to 360, and
// otherwise applies the angle, in degrees within -180 to 180.
enum class RotateOk { close_unapplied, stay_open, apply };
RotateOk read_rotate_ok(void* angle_field, double* degrees);
