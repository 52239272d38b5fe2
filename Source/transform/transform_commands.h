// Transform as the commands reach it: canvas rotation, the numeric dialogs of the transform tool
// and the reference layer.
#pragma once

#include <cstdint>
#include <string>

class cruiser;

void run_numeric_scale_dialog();
void run_numeric_rotate_dialog();
void duplicate_and_transform();
// True for a group whose members, at every depth, are groups or shapes.
bool group_has_only_pixel_layers(const cruiser* item);
