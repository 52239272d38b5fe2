// The Focus and Esoterica effects as played back, with the settings as they stand, for the tests
// that run each of them over the same cases.
#pragma once

#include <functional>
#include <vector>

#include "effects/blobs/blobs.h"
#include "effects/depth_of_field/depth_of_field.h"
#include "effects/effect_entries.h"
#include "effects/focus/focus_scripts.h"
#include "effects/focus/image_processor.h"
#include "effects/focus/motion_blur.h"
#include "effects/glass/glass_distortion.h"
#include "effects/glass/glass_kernel.h"
#include "effects/marbling/marbling.h"
#include "effects/maze/maze.h"
#include "effects/path_blur/path_blur.h"
#include "effects/soften/super_soften.h"
#include "effects/zoom_blur.h"
#include "view/grid_paper.h"

namespace effectstest {

// One pass pulling across the rows: a marbling that changes what it covers.
inline MarblingRecipe one_pull_marbling_recipe() {
  MarblingRecipe recipe;
  MarblingPass pass;
  pass.waviness = 0.0f;
  pass.pull = 2.0f;
  pass.spacing = 0.25f;
  recipe.passes = {pass};
  return recipe;
}

struct Effect {
  const char* name;
  std::function<void()> run;  // in playback, with the settings as they stand
};

inline std::vector<Effect> focus_and_esoterica_effects() {
  return {
      {"Soften", [] { run_image_processor(kImageSoften, 1); }},
      {"Sharpen", [] { run_image_processor(kImageSharpen, 1); }},
      {"Highpass", [] { run_image_processor(kImageHighPass, 1); }},
      {"Old Soften", [] { apply_soften(1); }},
      {"Motion Blur", [] { apply_motion_blur(1); }},
      {"Depth of Field", [] { depth_of_field_menu_action(1); }},
      {"Super Soften", [] { run_super_soften(1); }},
      {"Zoom Blur", [] { run_zoom_blur(true); }},
      {"Camera Motion Blur", [] { run_path_blur(true); }},
      {"Glass Distortion", [] {
         const GlassDistortionSettings kept = glass_distortion_settings();
         glass_distortion_settings().using_source = kGlassLuminance;
         run_glass_distortion(1);
         glass_distortion_settings() = kept;
       }},
      {"Blobs", [] {
         blobs_params() = BlobsParams{30, 4.0f, 8.0f, 2, kBlobsColour, 4321};
         run_blobs(true);
         blobs_params() = BlobsParams{};
       }},
      {"Custom Tile", [] { run_custom_tile(1); }},
      // With the recipe in use (one_pull_marbling_recipe in the tests): a record carries one
      // pass of it, which its playback makes the recipe.
      {"Marbling", [] { run_marbling(1); }},
      {"Maze", [] {
         // The generator starts at the seed, as the dialog's OK and a played record leave it.
         maze_settings().random_state = maze_settings().recorded_seed;
         apply_maze(true);
       }},
      {"Grid Paper", [] { apply_grid_paper(false); }},
  };
}

}  // namespace effectstest
