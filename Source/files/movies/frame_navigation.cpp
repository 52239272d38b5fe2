#include "files/movies/frame_navigation.h"

#include <algorithm>

#include "win32_user.h"

#include "app/dialogs/alerts.h"
#include "app/dialogs/unit_fields.h"
#include "app/frame/shutdown.h"
#include "app/frame/winmain.h"
#include "app/graphics/cursor_registry.h"
#include "commands/clone_source_records.h"
#include "commands/document_menus.h"
#include "commands/menu_state.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "files/movies/frame_stack_window.h"
#include "files/movies/movie_dialog_loop.h"
#include "files/movies/movie_frames.h"
#include "paint/clone_points.h"
#include "scripts/session_script.h"
#include "selection/selection_outline.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_rect.h"

MovieCloneSync& movie_clone_sync() {
  static MovieCloneSync sync;
  return sync;
}

namespace {

constexpr int16_t kFrameField = 3;
constexpr uint16_t kStopEventsMask = 14;  // mouse-down, mouse-up and key-down

// The clone-source document when it is another live movie document.
canvas* clone_source_movie_document() {
  auto* s = dynamic_cast<canvas*>(clone_source);
  if (!s || s == current_canvas || !s->is_canvas || !s->frame_stack) return nullptr;
  return s;
}

// The ordinary move with the clone source following; false when the frame left cannot be stored.
bool move_current_movie(int16_t frame, bool clear_new) {
  MovieRecord* m = current_movie;
  if (!m) return false;
  const int16_t old_frame = m->current_frame;
  if (!movie_go_to_frame(m, frame, clear_new)) return false;
  if (!sync_movie_clone_source(old_frame, m->current_frame)) error_alert(kAlertCloneSourceCannotFollow);
  return true;
}

// Playback dispatches no events, so the frame must be drawn now rather than asked for.
void redraw_document_window(canvas* c) { redraw_canvas_rect(c, nullptr, nullptr); }

bool key_down(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

// Down now, or gone down since the last look: a frame can stay up for a second, and a quick press
// in between asks as much as a held one. Each look takes the press, so every key is read once.
bool key_pressed(int key) { return (GetAsyncKeyState(key) & 0x8001) != 0; }

}  // namespace

void make_movie_clone_source(canvas* c) {
  if (!c || !c->frame_stack) return;
  make_clone_source(c);
  clone_source_is_movie = 1;
  movie_clone_sync() = MovieCloneSync{1, c->frame_stack->current_frame, 1, 0};
}

// Recorded as the clone-source record that says the frames follow: played as a plain clone source
// it would end the following.
void set_movie_clone_source() {
  canvas* c = current_canvas;
  if (!c || !c->frame_stack) return;
  make_movie_clone_source(c);
  put_set_clone_source(nullptr, c, kCloneSourceFollowsFrames);
}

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

int16_t shown_stored_frame(const MovieRecord* m) {
  if (!m || m->header.frame_count == 0) return 0;
  return static_cast<int16_t>(std::min<uint32_t>(static_cast<uint32_t>(std::max<int16_t>(m->current_frame, 0)),
                                                 m->header.frame_count - 1));
}

void run_go_to_frame_dialog() {
  MovieRecord* m = current_movie;
  if (!m) return;
  MovieDialog dialog(kGoToFrameDialog, true);
  if (!dialog) return;
  EditControlHelper fields(dialog.get());
  fields.AddNewIntItem(kFrameField, 1, static_cast<int32_t>(m->header.frame_count), 1);
  dialog.set_number(kFrameField, shown_stored_frame(m) + 1);
  dialog.select_text(kFrameField);
  int16_t chosen = -1;
  run_movie_dialog_loop(dialog.get(), [&](int16_t item, const TbxEventRecord& event) {
    switch (item) {
      case 1: {
        const auto index = static_cast<int16_t>(dialog.number(kFrameField) - 1);
        if (index < 0 || static_cast<uint32_t>(index) >= m->header.frame_count) {
          tbx_beep(1);
          return false;
        }
        chosen = index;
        return true;
      }
      case 2: return true;
      case kFrameField:
        fields.HandleItemArrows(item, &event);
        dialog.keep_roman();
        return false;
      default: return false;
    }
  });
  if (chosen >= 0) move_current_movie(chosen, false);
}

void movie_step_back() {
  MovieRecord* m = current_movie;
  if (!m || m->current_frame == 0) return;
  move_current_movie(static_cast<int16_t>(m->current_frame - 1), false);
  update_menu_state();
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

void movie_go_to_first_frame() {
  if (!current_movie) return;
  move_current_movie(0, false);
  update_menu_state();
}

void movie_go_to_last_frame() {
  MovieRecord* m = current_movie;
  if (!m) return;
  // The count is taken before the move stores a new frame past the end.
  const auto count = static_cast<int32_t>(m->header.frame_count);
  move_current_movie(static_cast<int16_t>(count - 1), false);
  update_menu_state();
}

void movie_go_to_thumbnail_frame(int16_t frame) {
  if (!current_movie) return;
  move_current_movie(frame, false);
  update_frame_stack_window();
}

uint32_t playback_frame_due(int32_t frame, int16_t fps) {
  const int32_t half = fps / 2;
  return static_cast<uint32_t>((60 * frame + half) / fps);
}

PlaybackStop playback_stop_request() {
  HWND main = FindWindowExA(nullptr, nullptr, kMainWindowClass, nullptr);
  if (main && IsIconic(main)) return PlaybackStop::to_start_frame;
  const bool escape = key_pressed(VK_ESCAPE), control = key_pressed(VK_CONTROL);
  const bool full_stop = key_pressed(VK_OEM_PERIOD), comma = key_pressed(VK_OEM_COMMA);
  if (escape || (control && full_stop)) return PlaybackStop::to_start_frame;
  if (control && comma) return PlaybackStop::on_shown_frame;
  return PlaybackStop::none;
}

namespace {

// A click on the stop button during playback: how it asks to stop, or none when it was released
// outside. The mouse is looked at once per frame, and a frame can stay up to a second: a click
// that came and went in between waits in the queue, and its press on the button counts too.
PlaybackStop stop_button_request() {
  FrameStackWindowState& s = frame_stack_window_state();
  if (!s.window) return PlaybackStop::none;
  tbx_set_current_port(&s.window->port);
  const ShortRect& button = s.item_rects[kStopButton];
  const auto on_button = [&button](ShortPoint screen) {
    tbx_screen_to_port_point(&screen);
    return tbx_point_in_rect(screen, &button);
  };
  TbxEventRecord press, release;
  const bool queued_press = tbx_peek_event(tbx_event_mask_of(kTbxMouseDown), &press) && on_button(press.where);
  const bool queued_release =
      queued_press && tbx_peek_event(tbx_event_mask_of(kTbxMouseUp), &release) && release.when >= press.when;
  ShortPoint where{};
  if (!queued_press) {
    if (!tbx_mouse_button_held()) return PlaybackStop::none;
    tbx_mouse_position(&where);
    if (!tbx_point_in_rect(where, &button)) return PlaybackStop::none;
  }
  TbxEventRecord discarded;
  while (tbx_take_next_event(kStopEventsMask, &discarded)) {
  }
  const bool alt = key_down(VK_MENU);
  draw_frame_stack_button(s.window, kStopPressed, button);
  bool inside = true;
  if (queued_release) {
    inside = on_button(release.where);
  } else {
    while (tbx_mouse_button_held()) {
      tbx_mouse_position(&where);
      const bool now = tbx_point_in_rect(where, &button);
      if (now != inside) {
        inside = now;
        draw_frame_stack_button(s.window, inside ? kStopPressed : kStopUp, button);
      }
    }
  }
  draw_frame_stack_button(s.window, kStopUp, button);
  if (!inside) return PlaybackStop::none;
  return alt ? PlaybackStop::on_shown_frame : PlaybackStop::to_start_frame;
}

}  // namespace

MovieBusyScope::MovieBusyScope() : was_busy_(quit_refusal_flags().movieBusy) { quit_refusal_flags().movieBusy = 1; }

MovieBusyScope::~MovieBusyScope() { quit_refusal_flags().movieBusy = was_busy_; }

void play_movie() {
  MovieRecord* m = current_movie;
  if (!m || !m->document || !movie_commit_frame(m)) return;
  // The stop button's clicks are read from the queue, where a click on the main window's close
  // box also comes: its quit would free the movie this loop still plays.
  const MovieBusyScope busy;
  // Nothing but the stop tests is handled while the movie plays: a press on a menu bar or a title
  // bar, taken by those polls, would open its menu or its drag inside them and hold the playback
  // there. Such presses wait until the playback is over.
  const TbxFramePressHold frame_presses;
  canvas* d = m->document;
  const int16_t start_frame = m->current_frame;
  const uint8_t tracing = tracing_paper_shown;
  tracing_paper_shown = 0;
  disable_main_menus(true);
  const int16_t fps = frame_stack_fps();
  // A key pressed long before the playback asks nothing of it.
  for (int key : {VK_ESCAPE, VK_CONTROL, VK_OEM_PERIOD, VK_OEM_COMMA}) GetAsyncKeyState(key);
  PlaybackStop stop = PlaybackStop::none;
  int16_t shown = start_frame;
  uint32_t pass_start = tbx_ticks_since_start();
  while (stop == PlaybackStop::none) {
    for (int32_t i = 0; i < static_cast<int32_t>(m->header.frame_count) && stop == PlaybackStop::none; ++i) {
      m->current_frame = static_cast<int16_t>(i);
      // A frame that cannot be read ends the playback: the stream stays failed from then on.
      if (!movie_read_frame(m, i, d)) {
        stop = PlaybackStop::to_start_frame;
        break;
      }
      shown = static_cast<int16_t>(i);
      const uint32_t due = pass_start + playback_frame_due(i, fps);
      while (tbx_ticks_since_start() < due) {
      }
      redraw_document_window(d);
      // Numbered once it is on the screen: until then the window shows the frame before it.
      set_frame_number_field(i + 1);
      stop = playback_stop_request();
      if (stop == PlaybackStop::none) stop = stop_button_request();
    }
    if (m->header.frame_count == 0) stop = PlaybackStop::to_start_frame;
    // The last frame keeps its interval like the others: the next pass begins when that is up,
    // or at once when the pass already ran late.
    const uint32_t pass_end = pass_start + playback_frame_due(m->header.frame_count, fps);
    pass_start = std::max(tbx_ticks_since_start(), pass_end);
  }
  FrameStackWindowState& s = frame_stack_window_state();
  if (s.window) draw_frame_stack_button(s.window, kPlayUp, s.item_rects[kPlayButton]);
  tracing_paper_shown = tracing;
  // The document holds the frame shown as it is stored: the move from there stores nothing new.
  m->current_frame = shown;
  movie_go_to_frame(m, stop == PlaybackStop::on_shown_frame ? shown : start_frame, false);
  disable_main_menus(false);
  update_menu_state();
}

void restore_frame_selection() {
  canvas* c = current_canvas;
  if (!c || !c->frame_stack) return;
  const ShortRect whole{0, 0, c->height, c->width};
  rebuild_marquee_outline(&whole);
}
