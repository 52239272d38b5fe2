// The switches that menu items show and turn over for the rest of the run: palette displays,
// the mixer's modes, the shape marquee, the layer indicators, the sketch pad, and whether the
// brush's dab is built. Tests that run such items, or that read the states a fresh start has,
// put them back as a new start has them.
#pragma once

#include "color/color_commands.h"
#include "color/mixer/mixer_pad.h"
#include "document/layers/layer_indicators.h"
#include "Framework/PaletteVisibilitySources.h"
#include "paint/brush_host.h"
#include "palettes/color_wheel_palette.h"
#include "palettes/palette_commands.h"
#include "RarozOda/views/brush_creator_background.h"
#include "shapes/shape_commands.h"

inline void forget_menu_switches() {
  color_wheel_palette_state() = ColorWheelPaletteState{};
  color_commands_state() = ColorCommandsState{};
  palette_commands_state().info_rgb_mode = PaletteCommandsState{}.info_rgb_mode;
  palette_commands_state().info_preview_mode = PaletteCommandsState{}.info_preview_mode;
  brush_creator_background().mode = BrushCreatorBackground{}.mode;
  if (mixer_subtractive_mixing_on()) toggle_mixer_subtractive_mixing();
  if (mixer_dirty_brush_mode()) toggle_mixer_dirty_brush_mode();
  shape_commands_state().shape_marquee_shown = ShapeCommandsState{}.shape_marquee_shown;
  show_layer_indicators() = 0;
  PaletteVisibilitySources::Instance().SetVisible(Vantyr::Brisal::Framework::kSketchPadPalette, true);
  // The brush's dab is built for it: Build Brush has nothing to do.
  last_built_variant = current_brush_variant;
}
