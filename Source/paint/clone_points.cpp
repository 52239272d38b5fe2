#include "paint/clone_points.h"

#include <algorithm>
#include <cmath>

#include "brushes/method_categories.h"
#include "commands/clone_source_records.h"
#include "commands/control_groups.h"
#include "commands/control_binding.h"
#include "commands/document_menus.h"
#include "commands/menu_conditions.h"
#include "content/current_nozzle.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/impasto_surface.h"
#include "files/movies/movie_frames.h"
#include "paint/brush_host.h"
#include "paint/brush_substitution.h"
#include "paint/paint_target.h"
#include "plugins/plugin_flags.h"
#include "scripts/session_script.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "windows/document_lifecycle.h"

ClonePoints clone_points;
uint8_t clone_reset_flag = 0;
uint8_t tracing_paper_shown = 0;
float tracing_paper_opacity = 0.5f;

int16_t painting_clone_type() {
  const BrushSubstitution& substitution = the_brush_substitution();
  const int16_t type =
      substitution.users_brush_under_tool() ? substitution.substitute->clone_type : current_brush_variant.clone_type;
  return type < kCloneTypeCount ? type : 0;
}

bool clone_brush_traces() {
  const int16_t type = painting_clone_type();
  return type == 0 || (type == 1 && clone_points.offset_v == 0 && clone_points.offset_h == 0);
}
uint8_t clone_source_is_movie = 0;

namespace {

ClonePoints& cp = clone_points;

void redraw_pattern_preview() {
  redraw_bound_controls(kControlPatternPreview, false);
}

void zero_offsets() {
  cp.offset_v = cp.offset_h = 0;
  cp.second_offset_v = cp.second_offset_h = 0;
}

void store_source(int16_t slot, double x, double y, int16_t ix, int16_t iy) {
  cp.source_points[slot] = ClonePoint{x, y};
  cp.source_h[slot] = ix;
  cp.source_v[slot] = iy;
}

void store_dest(int16_t slot, int16_t x, int16_t y) {
  cp.dest_points[slot] = ClonePoint{static_cast<double>(x), static_cast<double>(y)};
  cp.dest_h[slot] = x;
  cp.dest_v[slot] = y;
}

void copy_sources_to_dests() {
  for (int i = 0; i < 4; ++i) {
    cp.dest_points[i] = cp.source_points[i];
    cp.dest_h[i] = cp.source_h[i];
    cp.dest_v[i] = cp.source_v[i];
  }
}

// The clone source's corners, clockwise from the top left. A nozzle used as clone source is
// shown scaled, so its far corners follow the displayed size.
void sources_at_corners() {
  const int32_t w1 = clone_source->width - 1, h1 = clone_source->height - 1;
  double right = w1, bottom = h1;
  int16_t iright = static_cast<int16_t>(w1), ibottom = static_cast<int16_t>(h1);
  if (current_nozzle_picture() && current_nozzle_picture() == clone_source) {
    const int32_t s = nozzle_scale();
    if (s > 0) {
      const int64_t sw = (static_cast<int64_t>(w1) << 32) / s;
      const int64_t sh = (static_cast<int64_t>(h1) << 32) / s;
      right = static_cast<double>(sw) / 65536.0 - 1.0;
      bottom = static_cast<double>(sh) / 65536.0 - 1.0;
      iright = static_cast<int16_t>(((sw + 0x8000) >> 16) - 1);
      ibottom = static_cast<int16_t>(((sh + 0x8000) >> 16) - 1);
    }
  }
  store_source(0, 0.0, 0.0, 0, 0);
  store_source(1, right, 0.0, iright, 0);
  store_source(2, right, bottom, iright, ibottom);
  store_source(3, 0.0, bottom, 0, ibottom);
}

void rebuild_menus() {
  rebuild_document_menus();
}

void set_control(int16_t id, int16_t value) {
  set_bound_controls_short(id, value, false);
}

void record_setting(int16_t index, int16_t value) { record_short_setting(index, value); }

// A clone point command: the header {opcode, 0, 12}, then X and Y.
void record_clone_point(int16_t opcode, int16_t x, int16_t y) {
  if (!any_session_recording()) return;
  const ScriptRecordHeader header{opcode, 0, kClonePointRecordLength};
  const int16_t point[2] = {x, y};
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  record_to_all_sessions(point, sizeof point, kScriptWords);
}

void set_clone_flag(uint8_t bit, bool on, int16_t setting, int16_t control) {
  uint8_t& flags = current_brush_variant.clone_flags;
  flags = static_cast<uint8_t>(on ? (flags | bit) : (flags & ~bit));
  record_setting(setting, on ? 1 : 0);
  set_control(control, on ? 1 : 0);
}

// The Cloning card's type and switches show b; 4-point tiling is offered only to a brush that
// clones through four points.
void show_clone_settings(const BrushVariantRecord& b, int16_t point_count, bool clones) {
  set_control(kControlCloneType, b.clone_type);
  set_control(kControlObeySourceSelection, b.clone_flags & kCloneObeySourceSelection ? 1 : 0);
  set_control(kControlCopySourceSelection, b.clone_flags & kCloneCopySourceSelection ? 1 : 0);
  set_control(kControl4PointTiling, b.clone_flags & kClone4PtTiling ? 1 : 0);
  enable_bound_controls(clones && point_count == 4, kControl4PointTiling, false);
}

// A choice made on the Cloning card while a tool paints with a variant of its own is that
// variant's: it is swapped in for the change, as for placing a point, so that the points follow
// its type and the user's brush keeps its own; swapping it out shows it on the card again.
template <typename Change>
void change_cloning_variant(Change change) {
  const SubstituteInForAction tool_variant;
  change();
}

}  // namespace

void set_clone_type(int16_t type, bool only_if_changed, bool force) {
  BrushVariantRecord& brush = current_brush_variant;
  const int16_t old_count = cp.point_count;
  const bool changed = type != brush.clone_type;
  if (type < 0 || type >= kCloneTypeCount) type = 0;
  // A brush chosen while a tool paints with a variant of its own changes only the user's record:
  // the points go on following the type the tool clones through, and the card its variant.
  const bool tools = the_brush_substitution().users_brush_under_tool();
  const int16_t painted_type = tools ? painting_clone_type() : type;
  if (force || changed) {
    cp.point_count = kClonePointCounts[painted_type];
    if (cp.point_count != old_count) {
      if (clone_source) {
        cp.source_index = cp.point_count;
        sources_at_corners();
        if (cp.dest_remaining != 0) {
          cp.dest_remaining = 0;
          copy_sources_to_dests();
        }
      } else {
        cp.dest_remaining = cp.point_count;
        cp.source_index = 0;
        zero_offsets();
      }
      refigure_clone_mapping();
      redraw_pattern_preview();
      copy_sources_to_dests();
    }
  }
  brush.clone_type = static_cast<uint8_t>(type);
  if (force || changed) {
    zero_offsets();
    refigure_clone_mapping();
  }
  redraw_pattern_preview();
  if (changed || !only_if_changed) record_setting(kSettingCloneType, type);
  if (tools) show_cloning_variant();
  else show_clone_settings(brush, cp.point_count, get_method_category() == kMethodCategoryCloning || brush.clone_sample != 0);
  // Tracing paper shows what lines up with the strokes of the brush that paints next: a tool's
  // own variant while one substitutes it, not the user's brush chosen meanwhile.
  if (tracing_paper_shown && painted_type != 0 && painted_type != 1) {
    tracing_paper_shown = 0;
    set_menu_condition(kMenuConditionTracingPaper, 0);
    redraw_all_documents();
    movie_refresh_current_frame();
    if (current_canvas) current_canvas->invalidate_window();
  }
}

void choose_clone_type(int16_t type) {
  change_cloning_variant([type] { set_clone_type(type, false, true); });
}

void show_cloning_variant() {
  BrushSubstitution& substitution = the_brush_substitution();
  const bool tools = substitution.substitute && !substitution.swapped;
  const BrushVariantRecord& b = substitution.variant();
  // The method category follows the user's brush; a tool's variant clones by its own method.
  const int16_t category = tools ? method_category_of(b.pen_type) : get_method_category();
  const bool clones = category == kMethodCategoryCloning || b.clone_sample != 0;
  enable_clone_controls(clones, false);
  const int16_t type = b.clone_type < kCloneTypeCount ? b.clone_type : 0;
  show_clone_settings(b, kClonePointCounts[type], clones);
}

void reset_clone_points() {
  if (clone_source) {
    cp.source_index = cp.point_count;
    sources_at_corners();
    // The destinations go back to the corners too, even when they were all placed: kept, they
    // would pair the old destination with the new source's corner, and a fresh clone would start
    // shifted, with tracing paper unavailable.
    cp.dest_remaining = 0;
    copy_sources_to_dests();
  } else {
    cp.source_index = 0;
    cp.dest_remaining = cp.point_count;
    zero_offsets();
  }
  refigure_clone_mapping();
  redraw_pattern_preview();
}

void rearm_clone_points() {
  cp.source_index = 0;
  cp.dest_remaining = cp.point_count;
  zero_offsets();
}

namespace {

// Shared by the engine's callback and the commands.
void place_destination(int16_t x, int16_t y) {
  if (current_brush_variant.clone_type == 0) {
    zero_offsets();
    cp.dest_remaining = 0;
    cp.source_index = 0;
    return;
  }
  const int16_t r = cp.dest_remaining != 0 ? cp.dest_remaining : cp.point_count;
  const int16_t slot = static_cast<int16_t>(cp.point_count - r);
  // A count the type does not give (a damaged record) places nothing rather than writing
  // outside the four slots.
  if (r <= 0 || slot < 0 || slot > 3) return;
  store_dest(slot, x, y);
  cp.dest_remaining = static_cast<int16_t>(r - 1);
  refigure_clone_mapping();
  redraw_pattern_preview();
}

}  // namespace

void add_clone_destination_point(EnginePoint point) { place_destination(point.h, point.v); }

void add_clone_destination_at(int16_t x, int16_t y) {
  place_destination(x, y);
  tracing_paper_shown = 0;
  rebuild_menus();
  record_clone_point(kOpcodeCloneDestAdd, x, y);
}

void keep_on_picture(const picture* on, int32_t* h, int32_t* v) {
  if (!on || on->width <= 0 || on->height <= 0) return;
  *h = std::clamp<int32_t>(*h, 0, on->width - 1);
  *v = std::clamp<int32_t>(*v, 0, on->height - 1);
}

void add_clone_source_at(canvas* clicked, int16_t x, int16_t y, bool movie_playback) {
  if (current_brush_variant.clone_type == 0) set_clone_type(1, false, true);
  if (cp.source_index == 1 && current_brush_variant.clone_type == 1) cp.dest_remaining = 1;
  if (cp.source_index >= cp.point_count) cp.source_index = 0;
  if (cp.source_index == 0) {
    auto* open_document = dynamic_cast<canvas*>(clone_source);
    if (open_document && open_document->is_canvas) record_set_clone_source(open_document);
  }
  if (cp.source_index >= 0 && cp.source_index < 4) {
    store_source(cp.source_index, x, y, x, y);
    ++cp.source_index;
  }
  refigure_clone_mapping();
  redraw_pattern_preview();
  const bool stamp_keeps_source = current_tool_id() == Vantyr::Brisal::Tools::kRubberStampTool;
  if (clicked && !stamp_keeps_source) clone_source = clicked;
  pending_change_flags |= kPendingCloneSourceChanged;
  clone_source_is_movie = movie_playback && clone_source_is_movie ? 1 : 0;
  if (clicked) redraw_if_impasto_lit();
  tracing_paper_shown = 0;
  rebuild_menus();
  record_clone_point(kOpcodeCloneSourceAdd, x, y);
}

void put_clone_move(ScriptSession* session, int16_t is_source, int16_t index, double dx, double dy) {
  const ScriptRecordHeader header{kOpcodeCloneMove, 0, kCloneMoveRecordLength};
  const int16_t point[2] = {is_source, index};
  put_or_record(session, &header, sizeof header, kScriptHeader);
  put_or_record(session, point, sizeof point, kScriptWords);
  // An extended real is converted one double at a time.
  put_or_record(session, &dx, sizeof dx, kScriptExtended);
  put_or_record(session, &dy, sizeof dy, kScriptExtended);
}

void record_clone_move(int16_t is_source, int16_t index, double dx, double dy) {
  if (any_session_recording()) put_clone_move(nullptr, is_source, index, dx, dy);
}

void play_clone_move(int16_t is_source, int16_t index, double dx, double dy) {
  if (index < 0 || index > 3) return;  // only a damaged session names another slot
  ClonePoint* points = is_source ? cp.source_points : cp.dest_points;
  int16_t* hs = is_source ? cp.source_h : cp.dest_h;
  int16_t* vs = is_source ? cp.source_v : cp.dest_v;
  points[index].x += dx;
  points[index].y += dy;
  hs[index] = static_cast<int16_t>(hs[index] + static_cast<int32_t>(std::trunc(dx)));
  vs[index] = static_cast<int16_t>(vs[index] + static_cast<int32_t>(std::trunc(dy)));
  refigure_clone_mapping();
  redraw_pattern_preview();
  redraw_all_documents();
  record_clone_move(is_source, index, dx, dy);
}

namespace {

void set_obey_flag(bool on) {
  set_clone_flag(kCloneObeySourceSelection, on, kSettingObeySourceSelection, kControlObeySourceSelection);
}
void set_copy_flag(bool on) {
  set_clone_flag(kCloneCopySourceSelection, on, kSettingCopySourceSelection, kControlCopySourceSelection);
}
void set_tiling_flag(bool on) { set_clone_flag(kClone4PtTiling, on, kSetting4PtTiling, kControl4PointTiling); }

}  // namespace

void set_obey_source_selection(bool on) {
  change_cloning_variant([on] { set_obey_flag(on); });
}
void set_copy_source_selection(bool on) {
  change_cloning_variant([on] { set_copy_flag(on); });
}
void set_four_pt_tiling(bool on) {
  change_cloning_variant([on] { set_tiling_flag(on); });
}

namespace {

// A played setting, on the brush record in force.
bool apply_clone_setting(int16_t setting, int16_t value) {
  switch (setting) {
    case kSettingCloneType:
      set_clone_type(value, false, true);
      return true;
    case kSettingObeySourceSelection:
      set_obey_flag(value != 0);
      return true;
    case kSettingCopySourceSelection:
      set_copy_flag(value != 0);
      return true;
    case kSetting4PtTiling:
      set_tiling_flag(value != 0);
      return true;
    default:
      return false;
  }
}

}  // namespace

// A played setting changes what its live choice changed: the variant the brush controls edit,
// a tool's own while one substitutes it. The settings that describe the user's brush after a
// played variant record go to the user's brush under any tool.
bool play_clone_setting(int16_t setting, int16_t value, bool users_brush) {
  if (setting != kSettingCloneType && setting != kSettingObeySourceSelection &&
      setting != kSettingCopySourceSelection && setting != kSetting4PtTiling)
    return false;
  if (users_brush) return apply_clone_setting(setting, value);
  const SubstituteInForAction tool_variant;
  return apply_clone_setting(setting, value);
}
