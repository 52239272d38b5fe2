#include "files/movies/frame_stack_window.h"

#include <string>

#include "app/dialogs/alerts.h"
#include "files/movies/movie_frames.h"
#include "tbx_dialog.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

constexpr int16_t kFirstSlotLabelItem = 11;
constexpr int16_t kItemsPerSlot = 3;

void set_text(TbxWindowRecord* window, int16_t item, const std::string& text) {
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect rect;
  tbx_get_dialog_item(window, item, &kind, &handle, &rect);
  if (!handle) return;
  unsigned char p[256] = {static_cast<unsigned char>(std::min<size_t>(text.size(), 255))};
  text.copy(reinterpret_cast<char*>(p + 1), p[0]);
  tbx_set_item_text(handle, p);
}

}  // namespace

FrameStackWindowState& frame_stack_window_state() {
  static FrameStackWindowState state;
  return state;
}

int16_t frame_stack_window_resource(int16_t slot_count) {
  switch (slot_count) {
    case 2: return 167;
    case 3: return 166;
    case 4: return 165;
    default: return 164;
  }
}

void open_frame_stack_window() {
  MovieRecord* m = current_movie;
  if (!m) return;
  FrameStackWindowState& s = frame_stack_window_state();
  if (s.window && s.built_slot_count == m->slot_count) {
    update_frame_stack_window();
    return;
  }
  if (s.window) close_frame_stack_window();
  TbxWindowRecord* window = tbx_new_dialog(frame_stack_window_resource(m->slot_count), nullptr, nullptr);
  if (!window) {
    error_alert(kAlertNoFrameStackWindow);
    return;
  }
  tbx_move_window(window, s.position.h, s.position.v, false);
  tbx_show_window(window);
  s.window = window;
  s.built_slot_count = m->slot_count;
  update_frame_stack_window();
}

void update_frame_stack_window() {
  FrameStackWindowState& s = frame_stack_window_state();
  MovieRecord* m = current_movie;
  if (!s.window || !m) return;
  const auto count = static_cast<int32_t>(m->header.frame_count);
  for (int16_t i = 0; i < m->slot_count; ++i) {
    const int32_t f = m->current_frame + i - m->document_slot;
    const bool shown = (f >= 0 && f + 1 <= count) || (i == m->document_slot && f == count);
    set_text(s.window, static_cast<int16_t>(kFirstSlotLabelItem + kItemsPerSlot * i),
             shown ? std::to_string(f + 1) : "---");
  }
  set_text(s.window, kFrameNumberItem, std::to_string(m->current_frame + 1));
  set_text(s.window, kFrameCountItem, std::to_string(m->current_frame == count ? count + 1 : count));
}

void close_frame_stack_window() {
  FrameStackWindowState& s = frame_stack_window_state();
  if (!s.window) return;
  ShortRect frame;
  tbx_window_screen_rect(s.window, kTbxContentRect, &frame);
  s.position = ShortPoint{frame.top, frame.left};
  tbx_set_window_object(s.window, nullptr);
  tbx_free_dialog(s.window);
  s.window = nullptr;
  s.built_slot_count = -1;
}
