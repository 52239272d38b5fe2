// The effect commands of the Effects menu groups, and the two that repeat the last effects. Each
// calls its effect's entry with playback flag 0 (run from the menu, with its dialog) and then
// records its own name as the last effect once the effect changed the document.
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

// The value handed to the entries that take a number for playback. Some entries are given false,
// true or no argument at all instead, so the argument for a new command has to follow its own
// entry rather than its neighbours here.
constexpr int16_t kFromMenu = 0;
// The question asked by the brightness and contrast command when tracing paper lies over a clone
// source. An answer of 1 means go on; any other answer stops the command.
constexpr int16_t kCloneTracingAlert = 81;

// A null invocation counts as not performing, so a command guarded by this does nothing when it is
// called without one. The commands that leave their parameter unnamed have no such guard and run
// on every call.
bool performing(const CommandInvocation* invocation) { return invocation && invocation->perform; }

// The front document and how often it has been marked changed, taken before an effect runs.
struct EffectStart {
  // Kept to be compared with the later front document and never followed after the effect has run,
  // so it does no harm if the effect closed that document.
  const canvas* front = nullptr;
  // Stays 0 when no document was open. The count is not consulted then, because a document that is
  // in front afterwards already differs from the null pointer.
  uint32_t marks = 0;
};

// Has to be called before the effect's entry. Taken afterwards, the snapshot would equal the state
// it is compared with, and no effect would ever be recorded.
EffectStart effect_start() {
  return {current_canvas, current_canvas ? current_canvas->document_changed.marks : 0u};
}

// An effect whose dialog was cancelled, or that found nothing to work on, leaves the front
// document unmarked: Last Effect must go on repeating the effect that did run, and its menu row
// keep that effect's name. One that made a document of its own ran too.
void remember_effect_if_run(const EffectStart& start, const char* name) {
  // Read afresh, because the effect may have brought another document to the front. With no
  // document left there is nothing to compare, and the earlier name stands.
  const canvas* front = current_canvas;
  if (!front) return;
  // The pointers are compared first, since counts of two different documents say nothing about
  // each other. With the same document in front, 7 marks before and 7 after leave the last effect
  // alone, while 7 before and 8 after record the name. The test is for a difference, not an
  // increase, so a counter that wrapped round would still register.
  if (front != start.front || front->document_changed.marks != start.marks) set_last_effect(name);
}

}  // namespace

// The pattern followed by the effect commands below: snapshot, entry, then record. The entry's own
// result, if it has one, is not looked at; the document's mark count alone decides.
void effects_fill_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  run_fill(-1, true);
  remember_effect_if_run(start, "MenuEffects|Fill");
}

// Takes no snapshot and records no name, so this command does not put itself down as the last
// effect. The invocation is passed on for the repeated effect to use.
void effects_last_effect_command(CommandInvocation* invocation) {
  if (!performing(invocation)) return;
  run_last_effect(invocation);
}

// Passes the invocation on as it came, without testing perform first as the command above does.
// Like that one, it records no name of its own.
void effects_2nd_last_effect_command(CommandInvocation* invocation) { run_second_last_effect(invocation); }

// Aligning is recorded on the same terms as the other effects although its name belongs to the
// Objects group: the front document must have been marked changed by it.
void objects_align_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  align_layers_command();
  remember_effect_if_run(start, "MenuObjects|Align");
}

void objects_create_drop_shadow_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  create_drop_shadow_action();
  remember_effect_if_run(start, "MenuObjects|Create_Drop_Shadow");
}

// The two flips have separate entries and separate recorded names, so the direction is part of
// what is remembered.
void orientation_flip_horizontal_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  flip_horizontal();
  remember_effect_if_run(start, "MenuOrientation|Flip_Horizontal");
}

void orientation_flip_vertical_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  flip_vertical();
  remember_effect_if_run(start, "MenuOrientation|Flip_Vertical");
}

void esoterica_pop_art_fill_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  pop_art_menu_action(kFromMenu);
  remember_effect_if_run(start, "MenuEsoterica|Pop_Art_Fill");
}

void esoterica_place_elements_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  place_elements_command(kFromMenu);
  remember_effect_if_run(start, "MenuEsoterica|Place_Elements");
}

void esoterica_maze_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  apply_maze(false);
  remember_effect_if_run(start, "MenuEsoterica|Maze");
}

// High pass, soften and sharpen all go through run_image_processor, and the first argument picks
// which one runs. A change to that shared entry reaches all three commands, and the recorded name
// is what tells them apart afterwards.
void esoterica_highpass_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  run_image_processor(kImageHighPass, kFromMenu);
  remember_effect_if_run(start, "MenuEsoterica|Highpass");
}

void esoterica_growth_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  run_growth(kFromMenu);
  remember_effect_if_run(start, "MenuEsoterica|Growth");
}

// The entry is given true here, not kFromMenu or false as its neighbours are.
void esoterica_grid_paper_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  apply_grid_paper(true);
  remember_effect_if_run(start, "MenuEsoterica|Grid_Paper");
}

void esoterica_custom_tile_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  run_custom_tile(kFromMenu);
  remember_effect_if_run(start, "MenuEsoterica|Custom_Tile");
}

void esoterica_blobs_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  run_blobs(false);
  remember_effect_if_run(start, "MenuEsoterica|Blobs");
}

void esoterica_auto_strokeist_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  run_auto_strokeist();
  remember_effect_if_run(start, "MenuEsoterica|Auto_Strokeist");
}

void esoterica_apply_marbling_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  run_marbling(kFromMenu);
  remember_effect_if_run(start, "MenuEsoterica|Apply_Marbling");
}

// The guard comes before the snapshot, so a call that is not performing neither clones nor touches
// the last effect.
void esoterica_auto_clone_command(CommandInvocation* invocation) {
  if (!performing(invocation)) return;
  const EffectStart start = effect_start();
  auto_clone();
  remember_effect_if_run(start, "MenuEsoterica|Auto_Clone");
}

void focus_zoom_blur_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  run_zoom_blur(kFromMenu);
  remember_effect_if_run(start, "MenuFocus|Zoom_Blur");
}

void focus_super_soften_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  run_super_soften(kFromMenu);
  remember_effect_if_run(start, "MenuFocus|Super_Soften");
}

void focus_soften_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  run_image_processor(kImageSoften, kFromMenu);
  remember_effect_if_run(start, "MenuFocus|Soften");
}

void focus_sharpen_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  run_image_processor(kImageSharpen, kFromMenu);
  remember_effect_if_run(start, "MenuFocus|Sharpen");
}

// Separate from the camera motion blur below, which calls another entry and records another name.
void focus_motion_blur_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  apply_motion_blur(kFromMenu);
  remember_effect_if_run(start, "MenuFocus|Motion_Blur");
}

void focus_glass_distortion_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  run_glass_distortion(kFromMenu);
  remember_effect_if_run(start, "MenuFocus|Glass_Distortion");
}

void focus_depth_of_field_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  depth_of_field_menu_action(kFromMenu);
  remember_effect_if_run(start, "MenuFocus|Depth_Of_Field");
}

// The entry is called path blur, but the name recorded is the command's own. Search for both when
// tracing this effect.
void focus_camera_motion_blur_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  run_path_blur(false);
  remember_effect_if_run(start, "MenuFocus|Camera_Motion_Blur");
}

void surface_control_sketch_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  sketch_command(kFromMenu);
  remember_effect_if_run(start, "MenuSurfaceControl|Sketch");
}

// Here too the entry and the command differ in name: run_spot_color does the work, and Serigraphy
// is what gets recorded.
void surface_control_serigraphy_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  run_spot_color(kFromMenu);
  remember_effect_if_run(start, "MenuSurfaceControl|Serigraphy");
}

void surface_control_distress_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  distress_command();
  remember_effect_if_run(start, "MenuSurfaceControl|Distress");
}

void surface_control_woodcut_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  run_woodcut(kFromMenu);
  remember_effect_if_run(start, "MenuSurfaceControl|Woodcut");
}

void surface_control_quick_warp_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  run_quick_warp(false);
  remember_effect_if_run(start, "MenuSurfaceControl|Quick_Warp");
}

void surface_control_image_warp_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  image_warp_effect(kFromMenu);
  remember_effect_if_run(start, "MenuSurfaceControl|Image_Warp");
}

void surface_control_express_texture_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  run_express_texture(kFromMenu);
  remember_effect_if_run(start, "MenuSurfaceControl|Express_Texture");
}

void surface_control_dye_concentration_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  dye_concentration_command(kFromMenu);
  remember_effect_if_run(start, "MenuSurfaceControl|Dye_Concentration");
}

// Passes a literal 0, the same value as kFromMenu.
void surface_control_color_overlay_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  color_overlay(0);
  remember_effect_if_run(start, "MenuSurfaceControl|Color_Overlay");
}

void surface_control_apply_surface_tex_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  run_surface_texture(false);
  remember_effect_if_run(start, "MenuSurfaceControl|Apply_Surface_Tex");
}

void surface_control_apply_screen_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  apply_screen_menu_action(kFromMenu);
  remember_effect_if_run(start, "MenuSurfaceControl|Apply_Screen");
}

void surface_control_apply_lighting_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  apply_lighting(kFromMenu);
  remember_effect_if_run(start, "MenuSurfaceControl|Apply_Lighting");
}

// Posterizing with the colour set and plain posterizing are two entries with two recorded names,
// so the last effect keeps track of which of them ran.
void tonal_control_posterize_color_set_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  posterize_using_color_set();
  remember_effect_if_run(start, "MenuTonalControl|Posterize_Color_Set");
}

void tonal_control_video_legal_colors_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  video_legal_menu_entry(false);
  remember_effect_if_run(start, "MenuTonalControl|Video_Legal_Colors");
}

void tonal_control_posterize_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  posterize_command(false);
  remember_effect_if_run(start, "MenuTonalControl|Posterize");
}

void tonal_control_negative_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  run_negative();
  remember_effect_if_run(start, "MenuTonalControl|Negative");
}

void tonal_control_equalize_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  equalize_dialog();
  remember_effect_if_run(start, "MenuTonalControl|Equalize");
}

// Guarded by perform, as are brightness and contrast and adjust colours, while the other tonal
// commands in this group run on any call.
void tonal_control_correct_colors_command(CommandInvocation* invocation) {
  if (!performing(invocation)) return;
  const EffectStart start = effect_start();
  run_correct_colors();
  remember_effect_if_run(start, "MenuTonalControl|Correct_Colors");
}

// Tracing paper over the clone source would be adjusted too: the user turns it off first or
// the command stops.
void tonal_control_brightness_contrast_command(CommandInvocation* invocation) {
  // Tested before the tracing paper question, so a call that is not performing can neither put up
  // the alert nor switch the tracing paper off.
  if (!performing(invocation)) return;
  // Both must hold. Without a clone source, or with the tracing paper already hidden, the command
  // goes straight to the effect and asks nothing.
  if (clone_source && tracing_paper_shown) {
    // Returning here leaves the tracing paper showing, the document untouched and the last effect
    // as it was.
    if (show_alert(kCloneTracingAlert) != 1) return;
    // The flag is cleared before the window is invalidated, so the repaint finds the tracing paper
    // off. The menu condition is a separate record of the same state and has to be set along with
    // it, or the menu would go on reporting tracing paper as shown.
    tracing_paper_shown = 0;
    set_menu_condition(kMenuConditionTracingPaper, 0);
    // A clone source can be set while no document is in front, so the canvas is tested before its
    // window is invalidated.
    if (current_canvas) current_canvas->invalidate_window();
  }
  // Taken after the tracing paper has been dealt with, so that switching it off cannot be mistaken
  // for a change made by the effect. If the user agrees to that and then cancels the adjustment,
  // the tracing paper stays off and no effect is recorded.
  const EffectStart start = effect_start();
  run_brightness_contrast(0, nullptr, nullptr);
  // This name runs its two words together, where the other names of several words here join them
  // with underscores. It cannot be worked out from the function's name by the usual pattern.
  remember_effect_if_run(start, "MenuTonalControl|BrightnessContrast");
}

void tonal_control_match_palette_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  run_match_palette(kFromMenu);
  remember_effect_if_run(start, "MenuTonalControl|Match_Palette");
}

void tonal_control_adj_sel_colors_command(CommandInvocation*) {
  const EffectStart start = effect_start();
  run_adjust_selected_colors(kFromMenu);
  remember_effect_if_run(start, "MenuTonalControl|Adj_Sel_Colors");
}

// Without a performing invocation the adjustment is not started and no snapshot is taken.
void tonal_control_adjust_colors_command(CommandInvocation* invocation) {
  if (!performing(invocation)) return;
  const EffectStart start = effect_start();
  run_adjust_colors(0, 1, 1);
  remember_effect_if_run(start, "MenuTonalControl|Adjust_Colors");
}
