// The Apply Surface Texture dialog: the relief source, softening, amount and material sliders, a
// live preview, and the light sphere on which the effect's lights are placed and edited. The
// settings and lights change live while it is open; Cancel puts back what it opened with.
#pragma once

#include <cstdint>

#include "effects/surface_texture.h"
#include "ShortRect.h"
#include "tbx_dialog.h"

class picture;

constexpr int16_t kSurfaceTextureDialog = 33;
constexpr int16_t kReliefSourcePopupMenu = 55;

// True on OK (the run goes on with the stored settings); false on Cancel, a missing template or
// a failure, with everything as it was.
bool run_surface_texture_dialog(picture* target, const ShortRect& area, bool merge);
// The running dialog's merge flag, which its preview renders with.
bool surface_texture_dialog_merges();
// The dialog's user-item procedure.
void draw_surface_texture_item(TbxDialogPtr dialog, int16_t item);
void dispose_surface_texture_sliders();
// The brightness and concentration sliders show the light.
void set_light_sliders(const SurfaceLight& light);
