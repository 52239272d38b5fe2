// Resetting the layer between independent runs in one process.
#include <cstring>

#include "user_answers.h"
#include "user_internal.h"
#include "user_session.h"

namespace plat {

Backend* attached_backend() { return user::backend(); }

std::optional<POINT> client_origin_in_surface(HWND hwnd) {
  user::Window* w = user::win(hwnd);
  if (!w) return std::nullopt;
  return user::client_origin_in_top(w);
}

SurfaceId surface_of_window(HWND hwnd) {
  user::Window* w = user::win(hwnd);
  if (!w) return kNoSurface;
  w = user::top_level_of(w);
  return w ? w->surface : kNoSurface;
}

void reset_window_layer() {
  using namespace user;
  DWORD me = current_thread_id();
  destroy_all_windows_of_thread(me);
  auto q = current_queue();
  {
    std::lock_guard lock(q->mutex);
    q->posted.clear();
    q->input.clear();
    q->raw.clear();
    q->quit = false;
    q->timers.clear();
    q->mouse_hooks.clear();
    std::memset(q->key_state, 0, sizeof(q->key_state));
  }
  State& s = state();
  s.focus = s.active = s.capture = s.foreground = nullptr;
  s.app_active = false;
  s.track_leave = s.last_mouse_window = s.last_down_window = nullptr;
  s.last_down_time = 0;
  s.last_was_double = false;
  s.cursor_clip.reset();
  for (auto& down : s.async_down) down = false;
  for (auto& pressed : s.async_pressed) pressed = false;
  std::memset(s.toggled, 0, sizeof(s.toggled));
  std::memset(s.msg_key_down, 0, sizeof(s.msg_key_down));
  reset_tablet_state();
  reset_pointer_path();
  forget_key_chars();
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
  clipboard_reset_viewer();
  message_box_answers().clear();
  // The next backend is attached afresh, even if it comes at the same address.
  s.attached_backend = nullptr;
}

}  // namespace plat
