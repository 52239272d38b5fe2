#include "color/huespeak/huespeak_commands.h"

#include <algorithm>
#include <cstring>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "color/adjust/colour_target.h"
#include "color/color_adjustments.h"
#include "color/huespeak/huespeak_compiler.h"
#include "color/huespeak/huespeak_dialog.h"
#include "color/huespeak/huespeak_pass.h"
#include "color/huespeak/huespeak_run.h"
#include "color/huespeak/huespeak_words.h"
#include "commands/menu_state.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "files/movies/frame_navigation.h"
#include "files/movies/frame_stack_window.h"
#include "files/movies/movie_frames.h"
#include "tbx_fixed.h"

namespace {

constexpr int32_t kBusyCursor = 4;

bool compile_for_command(const HuespeakClause** program, int16_t* count) {
  set_cursor_by_id(kBusyCursor, 0);
  if (!compile_huespeak_sentence(huespeak_sentence(), program, count)) {
    set_cursor_by_id(kDefaultCursorId, 0);
    return false;
  }
  push_huespeak_history();
  free_words(huespeak_sentence());
  return true;
}

// The movie that runs alongside the current one: the clone source's, when the clone source is
// another movie document.
MovieRecord* clone_movie(canvas* c) {
  if (!movie_clone_sync().active || !clone_source || clone_source == c) return nullptr;
  for (MovieRecord* m = movie_list(); m; m = m->next)
    if (m->document && m->document == clone_source) return m;
  return nullptr;
}

// The clone movie's frame that goes with this movie's frame: false when it lies outside the clone
// movie's frames, before its first as well as past its last (a clone source set on an early frame
// of its own while this movie showed a later one goes with no frame of it at this movie's start).
bool clone_frame_for(const MovieRecord* alongside, int16_t offset, int16_t frame, int16_t* out) {
  const int32_t d = offset + frame;
  if (d < 0 || d >= static_cast<int32_t>(alongside->header.frame_count)) return false;
  *out = static_cast<int16_t>(d);
  return true;
}

}  // namespace

bool begin_huespeak_run(canvas* c, HuespeakRun* out, bool with_undo) {
  if (!c || !out) return false;
  bool plain = false, on_layer = false;
  if (!prepare_operation_area(c, LayerConversion::ask, &plain, &on_layer)) return false;
  HuespeakRun run;
  run.owner = c;
  if (on_layer) {
    auto* p = dynamic_cast<picture*>(c->current_layer);
    if (!p) return false;
    run.target = huespeak_target(p, p->op_rect_local);
    run.has_underneath = true;
    run.underneath = huespeak_target(c, c->operation_rect);
    if (with_undo) checkpoint_current_layer(c, &p->op_rect_local, kHuespeakUndoKind);
  } else {
    run.target = huespeak_target(c, c->operation_rect);
    if (with_undo) checkpoint_canvas_pixels(c, c->operation_rect, kHuespeakUndoKind);
  }
  if (run.target.width <= 0 || run.target.height <= 0) {
    if (with_undo) end_undo_checkpoint();
    return false;
  }
  *out = run;
  return true;
}

void finish_huespeak_run(const HuespeakRun& run) {
  canvas* c = run.owner;
  end_undo_checkpoint();
  set_document_changed(c->document_changed, true);
  update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
  update_menu_state();
}

void huespeak_command() {
  canvas* c = current_canvas;
  if (!c || !run_huespeak_dialog()) return;
  const HuespeakClause* program = nullptr;
  int16_t count = 0;
  if (!compile_for_command(&program, &count)) return;
  HuespeakRun run;
  if (!begin_huespeak_run(c, &run, true)) {
    set_cursor_by_id(kDefaultCursorId, 0);
    return;
  }
  apply_huespeak_program(&run.target, run.has_underneath ? &run.underneath : nullptr, program, count);
  // The rows done before a stop stay in the step, so Undo takes them back.
  if (user_abort_requested) clear_user_abort();
  finish_huespeak_run(run);
  set_cursor_by_id(kDefaultCursorId, 0);
}

void huespeak_movie_command() {
  canvas* c = current_canvas;
  MovieRecord* movie = current_movie;
  if (!c || !movie || !run_huespeak_dialog()) return;
  MovieRecord* alongside = clone_movie(c);
  const HuespeakClause* program = nullptr;
  int16_t count = 0;
  if (!compile_for_command(&program, &count)) return;
  if (!movie_commit_frame(movie) || !current_canvas) {
    set_cursor_by_id(kDefaultCursorId, 0);
    return;
  }
  c = current_canvas;
  const int16_t start = movie->current_frame;
  MovieCloneSync& sync = movie_clone_sync();
  if (alongside && sync.offset_pending) {
    sync.frame_offset = static_cast<int16_t>(sync.source_frame_at_set - start);
    sync.offset_pending = 0;
  }
  const int16_t offset = alongside ? sync.frame_offset : 0;
  static const char kTitle[] = "Applying Huespeak(tm) Operation to Movie...";
  unsigned char title[256] = {static_cast<unsigned char>(std::strlen(kTitle))};
  std::memcpy(title + 1, kTitle, title[0]);
  begin_progress(title);
  // A frame of either movie that cannot be stored has been told of once: that movie stays on it,
  // keeping what it holds, rather than being stored again on the way back to the first frame,
  // and the other stops beside it, on the frame that goes with that one.
  bool stored = true, alongside_stored = true;
  int16_t back_to = start;
  const auto frames = static_cast<int32_t>(movie->header.frame_count);
  for (int32_t i = 0; i < frames; ++i) {
    if (!movie_go_to_frame(movie, static_cast<int16_t>(i), false)) {
      stored = false;
      break;
    }
    if (alongside) {
      int16_t d = 0;
      if (!clone_frame_for(alongside, offset, movie->current_frame, &d)) {
        error_alert(kAlertCloneSourceCannotFollow);
        break;
      }
      if (!movie_go_to_frame(alongside, d, false)) {
        // The clone source stays on the frame it could not store, which went with the previous
        // one of this movie (with the frame started from, before the first had been worked).
        alongside_stored = false;
        back_to = i == 0 ? start : static_cast<int16_t>(i - 1);
        break;
      }
    }
    refresh_frame_number_field();
    c = current_canvas;
    if (!c) break;
    const HuespeakTarget target = huespeak_target(c, ShortRect{0, 0, c->height, c->width});
    HuespeakTarget under{};
    if (alongside && alongside->document)
      under = huespeak_target(alongside->document, ShortRect{0, 0, alongside->document->height, alongside->document->width});
    // The frame's pass reports nothing of its own: the movie's progress stands for all frames.
    progress_state().suppressed = 1;
    apply_huespeak_program(&target, alongside ? &under : nullptr, program, count);
    progress_state().suppressed = 0;
    if (user_abort_requested) {
      clear_user_abort();
      progress_state().suppressed = 0;
      break;
    }
    set_document_changed(c->document_changed, true);
    progress_state().suppressed = 0;
    const ShortRect whole{0, 0, c->height, c->width};
    redraw_canvas_rect(c, &whole, nullptr);
    if (!movie_commit_frame(movie)) {
      stored = false;
      break;
    }
    if (set_progress(static_cast<uint16_t>(std::min<Fixed>(tbx_fixed_ratio(i, frames), 0xFFFF)), true)) {
      clear_user_abort();
      break;
    }
  }
  end_progress();
  if (stored) movie_go_to_frame(movie, back_to, false);
  if (alongside && alongside_stored) {
    int16_t d = 0;
    if (clone_frame_for(alongside, offset, movie->current_frame, &d))
      movie_go_to_frame(alongside, d, false);
    else
      error_alert(kAlertCloneSourceCannotFollow);
  }
  set_cursor_by_id(kDefaultCursorId, 0);
}

void run_huespeak() { huespeak_command(); }

void run_huespeak_on_movie() { huespeak_movie_command(); }
