#include "effects/effect_entries.h"

#include "Framework/StringTable.h"
#include "app/dialogs/feature_availability.h"
#include "document/tree/canvas.h"
#include "effects/surface_texture.h"

void run_apply_surface_texture(int16_t playback) {
  run_surface_texture(playback != 0);
}





void run_surface_lighting_dialog(canvas*, int16_t) {
  report_feature_unavailable("Surface Lighting");
}
