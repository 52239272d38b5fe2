#include "files/movies/frame_navigation.h"

#include "app/dialogs/alerts.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "files/movies/movie_frames.h"
#include "selection/selection_outline.h"

MovieCloneSync& movie_clone_sync() {
  static MovieCloneSync sync;
  return sync;
}

namespace {

// The clone-source document when it is another live movie document.
canvas* clone_source_movie_document() {
  auto* s = dynamic_cast<canvas*>(clone_source);
  if (!s || s == current_canvas || !s->is_canvas || !s->frame_stack) return nullptr;
  return s;
}

}  // namespace

bool sync_movie_clone_source(int16_t old_frame, int16_t new_frame) {
  MovieCloneSync& sync = movie_clone_sync();
  if (!sync.active) return true;
  canvas* s = clone_source_movie_document();
  if (!s) return true;
  if (sync.offset_pending) {
    sync.frame_offset = static_cast<int16_t>(sync.source_frame_at_set - old_frame);
    sync.offset_pending = 0;
  }
  const int32_t target = sync.frame_offset + new_frame;
  if (target < 0 || static_cast<uint32_t>(target) >= s->frame_stack->header.frame_count) return false;
  movie_go_to_frame(s->frame_stack, static_cast<int16_t>(target), false);
  return true;
}

bool movie_advance_frame(bool clear_new) {
  MovieRecord* m = current_movie;
  if (!m || static_cast<uint32_t>(m->current_frame) > m->header.frame_count) return false;
  const int16_t old_frame = m->current_frame;
  if (!movie_go_to_frame(m, static_cast<int16_t>(old_frame + 1), clear_new)) return false;
  if (!sync_movie_clone_source(old_frame, m->current_frame)) error_alert(kAlertCloneSourceCannotFollow);
  update_menu_state();
  return true;
}

void restore_frame_selection() {
  canvas* c = current_canvas;
  if (!c || !c->frame_stack) return;
  const ShortRect whole{0, 0, c->height, c->width};
  rebuild_marquee_outline(&whole);
}
