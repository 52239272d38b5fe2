/*
 * Turns the numeric playback flag into the boolean run_surface_texture is given.
 */
#include "effects/effect_entries.h"

#include "Framework/StringTable.h"
#include "effects/surface_texture.h"

void run_apply_surface_texture(int16_t playback) {
  run_surface_texture(playback != 0);
}
