/*
 * Flips the views' display switches, keeping menu conditions, palette controls and redraws in step
 * with them, and holds the selection modes. It also works out the part of an edit area left free
 * by the rulers, tells which handle of a rectangle a window point hits, and implements two script
 * commands. Each command is one function called with a mode: parsing writes the value into the
 * session, and printing, playing and describing read it back from there.
 */
#include "windows/view_toggles.h"

#include "app/files/preference_fields.h"
#include "app/graphics/cursor_registry.h"
#include "commands/control_binding.h"
#include "commands/menu_conditions.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/impasto_surface.h"
#include "files/movies/movie_frames.h"
#include "paint/clone_point_marker.h"
#include "paint/clone_points.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tools/wand/magic_wand.h"
#include "view/current_grid.h"
#include "view/rulers.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/controls/BrslDocButton.h"
#include "windows/document_lifecycle.h"
#include "windows/preferences/cursor_sets.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int16_t kViewMaskLabel = 106;
constexpr int16_t kDelayLabel = 98;
constexpr int32_t kTicksPerSecond = 60;

// The starting mode 2 corresponds to the tools' combine operation 0.
int16_t& selection_mode_value() {
  static int16_t mode = 2;
  return mode;
}

bool read_short(ScriptSession* session, int16_t* value) {
  return session_get_bytes(session, value, 2, kScriptWords) == 0;
}

}  // namespace

bool toggle_impasto_display() {
  canvas* c = current_canvas;
  if (!c) return false;
  // Noted before ensure_impasto_map, after which the pointer no longer tells whether the map is
  // new. Only a map that already existed gets the redraw below.
  const bool had_map = c->impasto_map != nullptr;
  // When no map can be made the switch stays as it was, and nothing is recorded.
  if (!had_map && !ensure_impasto_map(c)) return false;
  c->impasto_lit = c->impasto_lit ? 0 : 1;
  // Recorded after the flip, so a script receives the new state rather than the old one.
  record_impasto_toggle(c->impasto_lit != 0);
  if (had_map) redraw_current_document();
  show_impasto_switch(c);
  return true;
}

void show_impasto_switch(canvas* c) {
  if (!c) return;
  if (BrslDocWindow* w = c->window; w && w->impastoButton) w->impastoButton->UpdateState();
  // The condition is the inverse of the switch: 0 while lit, 1 while not. It is set even when the
  // canvas has no window or button.
  set_menu_condition(kImpastoCondition, c->impasto_lit ? 0 : 1);
}

void toggle_tracing_paper(bool force) {
  // force skips only this availability test; the switch still flips, so a forced call can turn the
  // paper off as well as on.
  if (!force && !tracing_paper_available(current_canvas)) return;
  tracing_paper_shown = tracing_paper_shown ? 0 : 1;
  set_menu_condition(kTracingPaperShownCondition, tracing_paper_shown);
  set_menu_condition(kTracingPaperCondition, tracing_paper_shown);
  set_bound_controls_short(kTracingPaperUpdateControl, tracing_paper_shown, true);
  redraw_bound_controls(kPaletteUpdateControl, true);
  // Showing the paper hides the grid and clears both its menu conditions; hiding the paper does
  // not bring the grid back.
  if (tracing_paper_shown) {
    grid_flags().visible = 0;
    set_menu_condition(kGridShownCondition, 0);
    set_menu_condition(kGridMenuCondition, 0);
  }
  // The onion layers were filled for the view as it was; the tracing view adds them as they stand.
  for (MovieRecord* m = movie_list(); m; m = m->next) movie_refill_onion_slots(m);
  // Last, so that the windows are drawn with the flags and onion slots already up to date.
  redraw_all_documents();
}

void set_tracing_paper_opacity(float opacity) {
  // The value in use and the stored preference change together. No redraw is requested here, so
  // that is left to the caller.
  tracing_paper_opacity = opacity;
  preference_record().value700 = opacity;
}

void toggle_screen_mode() {
  BrslDocWindow* w = front_document_window();
  BrslEditArea* area = w ? w->GetEditArea() : nullptr;
  if (!area) return;
  // The edit area is hidden while the window changes its mode, and shown again whichever way the
  // change went.
  area->Show(false);
  if (full_screen_flag()) w->LeaveFullScreen();
  else w->EnterFullScreen();
  area->Show(true);
}

void set_brush_cursor_from_prefs() {
  // A reference, so an out-of-range kind such as 9 is corrected to 0 in the preference record
  // itself, before it is used as an index.
  int16_t& kind = preference_record().value2;
  if (kind < 0 || kind > 8) kind = 0;
  // The enhanced ghost cursor takes precedence over the chosen kind.
  if (enhanced_ghost_cursor_switch()) set_cursor_by_id(kEnhancedGhostCursor, 0);
  else set_cursor_by_id(painting_cursor_table()[kind], 1);
}

void set_selection_mode(int16_t mode) {
  // The tools turn the mode into their combine operation 2 - mode: another value would hand them
  // an operation they do not have.
  if (mode < 0 || mode > 2) return;
  selection_mode_value() = mode;
  set_bound_controls_short(kSelectionModeControl, mode, true);
}

int16_t selection_mode() { return selection_mode_value(); }

// The wand keeps its mode with its other settings, where its clicks read it.
void set_magic_wand_mode(int16_t mode) { magic_wand_state().selection_mode = mode; }

int16_t magic_wand_mode() { return magic_wand_state().selection_mode; }

ShortRect& edit_area_content_rect(BrslEditArea* area, ShortRect& out) {
  // A null area yields a default rectangle. The rulers take room only at the top and left, so
  // right and bottom stay those of the view.
  out = area ? area->ViewRect() : ShortRect{};
  if (area && area->GetCanvas() && rulers_shown(area->GetCanvas())) {
    out.top = static_cast<int16_t>(out.top + kRulerBandWidth);
    out.left = static_cast<int16_t>(out.left + kRulerBandWidth);
  }
  return out;
}

FixedPoint edit_area_content_centre(BrslEditArea* area) {
  const ShortRect v = area ? area->ViewRect() : ShortRect{};
  ShortRect r;
  edit_area_content_rect(area, r);
  // The scroll rectangle starts half the room's width, in whole pixels, left of the centre: the
  // rulers move the centre by as much as they move that start, so that what is drawn and what the
  // pointer finds stay on the same pixels.
  const auto moved = [](int16_t view_lo, int16_t view_hi, int16_t lo, int16_t hi) {
    // Both halves are integer divisions, which makes this differ from the plain centre. For a view
    // 0 to 301 and content from 21, it is 21 - (150 - 140) = 11: the centre moves from 150.5 to
    // 161.5, not to 161.
    return (lo - view_lo) - ((view_hi - view_lo) / 2 - (hi - lo) / 2);
  };
  // The sum is scaled before it is halved, which keeps the half pixel of an odd size: 0 to 301
  // gives 150.5.
  return FixedPoint{((v.left + v.right) * 65536) / 2 + moved(v.left, v.right, r.left, r.right) * 65536,
                    ((v.top + v.bottom) * 65536) / 2 + moved(v.top, v.bottom, r.top, r.bottom) * 65536};
}

int16_t hit_test_rect_handles(const HandleHitQuery& q) {
  const ShortRect& r = q.rect;
  // An empty rectangle has no handles to hit, and without an area the point cannot be mapped.
  if (r.left == r.right || r.top == r.bottom || !q.area) return 0;
  FixedPoint d;
  q.area->WindowPointToDocFixed(q.point, d);
  // The tolerance is in window pixels and is scaled to the document, so the grab band keeps its
  // width on screen. At zoom 2 the inverse is 0x8000, and a tolerance of 4 gives 0x20000, two
  // document pixels. 64 bits leave room for the edges plus or minus t.
  const int64_t t = static_cast<int64_t>(q.area->InverseZoom()) * q.tolerance;
  const int64_t x = d.x, y = d.y;
  const int64_t left = int64_t{r.left} << 16, right = int64_t{r.right} << 16;
  const int64_t top = int64_t{r.top} << 16, bottom = int64_t{r.bottom} << 16;
  // The band is half open: a point exactly t left of the left edge hits, one exactly t right of
  // the right edge does not.
  if (x < left - t || x >= right + t || y < top - t || y >= bottom + t) return 0;
  // 9 is the inside, at least t from the left and top edges and more than t from the right and
  // bottom ones.
  if (x >= left + t && x < right - t && y >= top + t && y < bottom - t) return 9;
  // Handles count clockwise from the top left: 1, 2, 3 along the top, 4 right, 5, 6, 7 back along
  // the bottom, 8 left. In a rectangle narrower than 2t the bands overlap, and the left one wins
  // because it is tested first.
  if (x < left + t) return y < top + t ? 1 : (y < bottom - t ? 8 : 7);
  // The inside has already been answered, so a point in the middle columns can only be in the top
  // or bottom band.
  if (x < right - t) return y < top + t ? 2 : 6;
  return y < top + t ? 3 : (y < bottom - t ? 4 : 5);
}

int16_t crop_rect_hit_test(BrslEditArea* area, ShortPoint window_point, const ShortRect& rect, int16_t margin) {
  return hit_test_rect_handles(HandleHitQuery{area, window_point, rect, margin});
}

SavedPortGuard save_current_port() { return SavedPortGuard{tbx_current_port()}; }

void restore_saved_port(const SavedPortGuard& guard) {
  // A guard taken while no port was current leaves the present port in place.
  if (guard.port) tbx_set_current_port(guard.port);
}

bool view_mask_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("view_mask", view_mask_command) == 0 &&
             register_script_opcode(kViewMaskOpcode, view_mask_command, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int16_t value = 0;
      if (!cursor || !script_match_keyword(cursor, "is_on")) return false;
      const std::string word = script_next_word(cursor);
      // Only the exact words 0 and 1 pass. Nothing is written until the whole line has been
      // checked, so a bad line adds no partial record to the session.
      if (word != "0" && word != "1") return false;
      value = word == "1" ? 1 : 0;
      if (!script_expect_end_of_line(cursor)) return false;
      // The 10 equals what the next two calls write: 8 bytes of header and 2 of value.
      const ScriptRecordHeader header{kViewMaskOpcode, 0, 10};
      session_put_bytes(session, &header, 8, kScriptHeader);
      session_put_bytes(session, &value, 2, kScriptWords);
      return true;
    }
    case kScriptPrint: {
      int16_t value = 0;
      if (!read_short(session, &value)) return false;
      script_print_line("view_mask is_on " + std::to_string(value) + "\n");
      return true;
    }
    case kScriptPlay: {
      int16_t value = 0;
      return read_short(session, &value);
    }
    case kScriptDescribe: {
      // The position is taken before the read, while it still points at the value being described.
      describe_script_short_param(kViewMaskLabel, static_cast<int32_t>(session_tell(session)), 0, 1);
      int16_t value = 0;
      return read_short(session, &value);
    }
    // Modes without work here report success, so only real failures return false.
    default:
      return true;
  }
}

bool delay_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("delay", delay_command) == 0 &&
             register_script_setting_handler(kDelaySetting, delay_command, false) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int16_t seconds = 0;
      if (!cursor || !script_parse_short_arg(cursor, nullptr, &seconds, 1, 0)) return false;
      if (!script_expect_end_of_line(cursor)) return false;
      // The delay is stored as a setting, not under an opcode of its own as view_mask is; that is
      // why it registers a setting handler.
      session_put_short_setting(session, kDelaySetting, seconds);
      return true;
    }
    case kScriptPrint: {
      int16_t seconds = 0;
      if (!read_short(session, &seconds)) return false;
      script_print_line("delay " + std::to_string(seconds) + "\n");
      return true;
    }
    case kScriptPlay: {
      int16_t seconds = 0;
      if (!read_short(session, &seconds)) return false;
      uint32_t end = 0;
      // A delay of 3 seconds waits 180 ticks. The product is 32 bits wide, so even 32767 seconds
      // does not overflow.
      tbx_delay(seconds * kTicksPerSecond, &end);
      // Played delays are recorded in turn, through the same call insert_script_delay uses.
      record_short_setting(kDelaySetting, seconds);
      return true;
    }
    case kScriptDescribe: {
      describe_script_short_param(kDelayLabel, static_cast<int32_t>(session_tell(session)), 1, 0);
      int16_t seconds = 0;
      return read_short(session, &seconds);
    }
    default:
      return true;
  }
}

bool register_view_session_commands() {
  // Both registrations run before the results are combined; joining the calls with && would skip
  // the second when the first fails.
  const bool mask = view_mask_command(kScriptRegister, nullptr, nullptr, nullptr);
  const bool delay = delay_command(kScriptRegister, nullptr, nullptr, nullptr);
  return mask && delay;
}

void insert_script_delay(int16_t seconds) { record_short_setting(kDelaySetting, seconds); }
