/*
 * Passes the painting requests of commands and menus on to the stroke loop, the brush substitution
 * and the dab builder. The one value kept here is the flag for the last change; the recording
 * switch is handed out by reference, so writing to it changes the stroke loop's own state.
 */
#include "paint/paint_commands.h"

#include "paint/stroke_loop.h"
#include "brush_variant_record.h"
#include "paint/brush_substitution.h"
#include "paint/clone_points.h"
#include "paint/dab_rebuild.h"
#include "document/layers/layer_creation.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "commands/menu_state.h"

PaintCommandsState& paint_commands_state() {
  static PaintCommandsState state;
  return state;
}

uint8_t& stroke_recording_active() { return stroke_state.record_stroke_armed; }

int16_t recorded_stroke_point_count() { return stored_stroke.count; }

uint8_t use_stroke_data() { return stroke_state.use_stroke_data; }

uint8_t& last_change_was_stroke() { return paint_commands_state().last_change_was_stroke; }

bool brush_dab_needs_build() {
  // The variant after substitution decides; the excluded brushes return before the dab's shape is
  // looked at.
  const BrushVariantRecord& brush = the_brush_substitution().variant();
  if (brush.dab_type >= 5 || brush.stroke_type == 3) return false;
  return dab_needs_rebuild();
}

void build_brush_now() { build_brush_command(); }

void set_4_point_tiling(bool on) { set_four_pt_tiling(on); }

