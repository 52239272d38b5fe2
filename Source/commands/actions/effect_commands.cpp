// The effect commands of the Effects menu groups, and the two that repeat the last effects. Each
// calls its effect's entry with playback flag 0 (run from the menu, with its dialog) and then
// records its own name as the last effect, also when the dialog was cancelled.
#include "commands/actions/command_actions.h"

#include "app/dialogs/alerts.h"
#include "color/adjust/adjust_colors.h"
#include "color/adjust/adjust_selected_colors.h"
#include "color/adjust/brightness_contrast.h"
#include "color/adjust/correct_colors.h"
#include "color/adjust/negative.h"
#include "color/color_adjustments.h"
#include "color/serigraphy/serigraphy_command.h"
#include "commands/last_effects.h"
#include "commands/menu_conditions.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/posterize/posterize.h"
#include "effects/dye_concentration/dye_concentration.h"
#include "effects/align/align_layers.h"
#include "effects/apply_screen/apply_screen.h"
#include "effects/pop_art/pop_art.h"
#include "effects/blobs/blobs.h"
#include "effects/flips/flip_commands.h"
#include "effects/drop_shadow/drop_shadow.h"
#include "effects/effect_entries.h"
#include "effects/surface_texture.h"
#include "color/adjust/color_overlay.h"
#include "color/adjust/match_palette.h"
#include "effects/distress/distress.h"
#include "effects/glass/glass_distortion.h"
#include "effects/place_elements/place_elements.h"
#include "effects/sketch/sketch.h"
#include "effects/woodcut/woodcut.h"
#include "effects/image_warp/image_warp.h"
#include "effects/path_blur/path_blur.h"
#include "effects/auto_strokeist.h"
#include "effects/express_texture/express_texture.h"
#include "effects/growth/growth.h"
#include "effects/marbling/marbling.h"
#include "effects/maze/maze.h"
#include "effects/quick_warp/quick_warp.h"
#include "effects/equalize/equalize.h"
#include "effects/fill_command.h"
#include "effects/video_legal.h"
#include "effects/zoom_blur.h"
#include "effects/soften/super_soften.h"
#include "effects/depth_of_field/depth_of_field.h"
#include "effects/focus/image_processor.h"
#include "effects/focus/motion_blur.h"
#include "effects/lighting/apply_lighting.h"
#include "paint/auto_clone.h"
#include "paint/clone_points.h"
#include "color/color_commands.h"
#include "view/grid_commands.h"
#include "view/grid_paper.h"

namespace {

constexpr int16_t kFromMenu = 0;
constexpr int16_t kCloneTracingAlert = 81;

bool performing(const CommandInvocation* invocation) { return invocation && invocation->perform; }

}  // namespace

void effects_fill_command(CommandInvocation*) {
  run_fill(-1, true);
  set_last_effect("MenuEffects|Fill");
}

void effects_last_effect_command(CommandInvocation* invocation) {
  if (!performing(invocation)) return;
  run_last_effect(invocation);
}

void effects_2nd_last_effect_command(CommandInvocation* invocation) { run_second_last_effect(invocation); }

void objects_align_command(CommandInvocation*) {
  align_layers_command();
  set_last_effect("MenuObjects|Align");
}

void objects_create_drop_shadow_command(CommandInvocation*) {
  create_drop_shadow_action();
  set_last_effect("MenuObjects|Create_Drop_Shadow");
}

void orientation_flip_horizontal_command(CommandInvocation*) {
  flip_horizontal();
  set_last_effect("MenuOrientation|Flip_Horizontal");
}

void orientation_flip_vertical_command(CommandInvocation*) {
  flip_vertical();
  set_last_effect("MenuOrientation|Flip_Vertical");
}

void esoterica_pop_art_fill_command(CommandInvocation*) {
  pop_art_menu_action(kFromMenu);
  set_last_effect("MenuEsoterica|Pop_Art_Fill");
}

void esoterica_place_elements_command(CommandInvocation*) {
  place_elements_command(kFromMenu);
  set_last_effect("MenuEsoterica|Place_Elements");
}

void esoterica_maze_command(CommandInvocation*) {
  apply_maze(false);
  set_last_effect("MenuEsoterica|Maze");
}

void esoterica_highpass_command(CommandInvocation*) {
  run_image_processor(kImageHighPass, kFromMenu);
  set_last_effect("MenuEsoterica|Highpass");
}

void esoterica_growth_command(CommandInvocation*) {
  run_growth(kFromMenu);
  set_last_effect("MenuEsoterica|Growth");
}

void esoterica_grid_paper_command(CommandInvocation*) {
  apply_grid_paper(true);
  set_last_effect("MenuEsoterica|Grid_Paper");
}

void esoterica_custom_tile_command(CommandInvocation*) {
  run_custom_tile(kFromMenu);
  set_last_effect("MenuEsoterica|Custom_Tile");
}

void esoterica_blobs_command(CommandInvocation*) {
  run_blobs(false);
  set_last_effect("MenuEsoterica|Blobs");
}

void esoterica_auto_strokeist_command(CommandInvocation*) {
  run_auto_strokeist();
  set_last_effect("MenuEsoterica|Auto_Strokeist");
}

void esoterica_apply_marbling_command(CommandInvocation*) {
  run_marbling(kFromMenu);
  set_last_effect("MenuEsoterica|Apply_Marbling");
}

void esoterica_auto_clone_command(CommandInvocation* invocation) {
  if (!performing(invocation)) return;
  auto_clone();
  set_last_effect("MenuEsoterica|Auto_Clone");
}

void focus_zoom_blur_command(CommandInvocation*) {
  run_zoom_blur(kFromMenu);
  set_last_effect("MenuFocus|Zoom_Blur");
}

void focus_super_soften_command(CommandInvocation*) {
  run_super_soften(kFromMenu);
  set_last_effect("MenuFocus|Super_Soften");
}

void focus_soften_command(CommandInvocation*) {
  run_image_processor(kImageSoften, kFromMenu);
  set_last_effect("MenuFocus|Soften");
}

void focus_sharpen_command(CommandInvocation*) {
  run_image_processor(kImageSharpen, kFromMenu);
  set_last_effect("MenuFocus|Sharpen");
}

void focus_motion_blur_command(CommandInvocation*) {
  apply_motion_blur(kFromMenu);
  set_last_effect("MenuFocus|Motion_Blur");
}

void focus_glass_distortion_command(CommandInvocation*) {
  run_glass_distortion(kFromMenu);
  set_last_effect("MenuFocus|Glass_Distortion");
}

void focus_depth_of_field_command(CommandInvocation*) {
  depth_of_field_menu_action(kFromMenu);
  set_last_effect("MenuFocus|Depth_Of_Field");
}

void focus_camera_motion_blur_command(CommandInvocation*) {
  run_path_blur(false);
  set_last_effect("MenuFocus|Camera_Motion_Blur");
}

void surface_control_sketch_command(CommandInvocation*) {
  sketch_command(kFromMenu);
  set_last_effect("MenuSurfaceControl|Sketch");
}

void surface_control_serigraphy_command(CommandInvocation*) {
  run_spot_color(kFromMenu);
  set_last_effect("MenuSurfaceControl|Serigraphy");
}

void surface_control_distress_command(CommandInvocation*) {
  distress_command();
  set_last_effect("MenuSurfaceControl|Distress");
}

void surface_control_woodcut_command(CommandInvocation*) {
  run_woodcut(kFromMenu);
  set_last_effect("MenuSurfaceControl|Woodcut");
}

void surface_control_quick_warp_command(CommandInvocation*) {
  run_quick_warp(false);
  set_last_effect("MenuSurfaceControl|Quick_Warp");
}

void surface_control_image_warp_command(CommandInvocation*) {
  image_warp_effect(kFromMenu);
  set_last_effect("MenuSurfaceControl|Image_Warp");
}

void surface_control_express_texture_command(CommandInvocation*) {
  run_express_texture(kFromMenu);
  set_last_effect("MenuSurfaceControl|Express_Texture");
}

void surface_control_dye_concentration_command(CommandInvocation*) {
  dye_concentration_command(kFromMenu);
  set_last_effect("MenuSurfaceControl|Dye_Concentration");
}

void surface_control_color_overlay_command(CommandInvocation*) {
  color_overlay(0);
  set_last_effect("MenuSurfaceControl|Color_Overlay");
}

void surface_control_apply_surface_tex_command(CommandInvocation*) {
  run_surface_texture(false);
  set_last_effect("MenuSurfaceControl|Apply_Surface_Tex");
}

void surface_control_apply_screen_command(CommandInvocation*) {
  apply_screen_menu_action(kFromMenu);
  set_last_effect("MenuSurfaceControl|Apply_Screen");
}

void surface_control_apply_lighting_command(CommandInvocation*) {
  apply_lighting(kFromMenu);
  set_last_effect("MenuSurfaceControl|Apply_Lighting");
}

void tonal_control_posterize_color_set_command(CommandInvocation*) {
  posterize_using_color_set();
  set_last_effect("MenuTonalControl|Posterize_Color_Set");
}

void tonal_control_video_legal_colors_command(CommandInvocation*) {
  video_legal_menu_entry(false);
  set_last_effect("MenuTonalControl|Video_Legal_Colors");
}

void tonal_control_posterize_command(CommandInvocation*) {
  posterize_command(false);
  set_last_effect("MenuTonalControl|Posterize");
}

void tonal_control_negative_command(CommandInvocation*) {
  run_negative();
  set_last_effect("MenuTonalControl|Negative");
}

void tonal_control_equalize_command(CommandInvocation*) {
  equalize_dialog();
  set_last_effect("MenuTonalControl|Equalize");
}

void tonal_control_correct_colors_command(CommandInvocation* invocation) {
  if (!performing(invocation)) return;
  run_correct_colors();
  set_last_effect("MenuTonalControl|Correct_Colors");
}

// Tracing paper over the clone source would be adjusted too: the user turns it off first or
// the command stops.
void tonal_control_brightness_contrast_command(CommandInvocation* invocation) {
  if (!performing(invocation)) return;
  if (clone_source && tracing_paper_shown) {
    if (show_alert(kCloneTracingAlert) != 1) return;
    tracing_paper_shown = 0;
    set_menu_condition(kMenuConditionTracingPaper, 0);
    if (current_canvas) current_canvas->invalidate_window();
  }
  run_brightness_contrast(0, nullptr, nullptr);
  set_last_effect("MenuTonalControl|BrightnessContrast");
}

void tonal_control_match_palette_command(CommandInvocation*) {
  run_match_palette(kFromMenu);
  set_last_effect("MenuTonalControl|Match_Palette");
}

void tonal_control_adj_sel_colors_command(CommandInvocation*) {
  run_adjust_selected_colors(kFromMenu);
  set_last_effect("MenuTonalControl|Adj_Sel_Colors");
}

void tonal_control_adjust_colors_command(CommandInvocation* invocation) {
  if (!performing(invocation)) return;
  run_adjust_colors(0, 1, 1);
  set_last_effect("MenuTonalControl|Adjust_Colors");
}
