#include "effects/effect_entries.h"

#include "Framework/StringTable.h"
#include "app/dialogs/feature_availability.h"
#include "document/tree/canvas.h"
#include "effects/surface_texture.h"

void run_pop_art_fill(int16_t) {
  report_feature_unavailable("Pop Art Fill");
}

void run_blobs(int16_t) {
  report_feature_unavailable("Blobs");
}

void run_dye_concentration(int16_t) {
  report_feature_unavailable("Dye Concentration");
}

void run_apply_screen(int16_t) {
  report_feature_unavailable("Apply Screen");
}

void run_apply_surface_texture(int16_t playback) {
  run_surface_texture(playback != 0);
}





void align_layers() {
  report_feature_unavailable("Align");
}

void run_surface_lighting_dialog(canvas*, int16_t) {
  report_feature_unavailable("Surface Lighting");
}
