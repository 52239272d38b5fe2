#include "app/dialogs/dialog_items.h"

#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "user_constants.h"
#include "win32_user.h"

int16_t print_dialog_modal_flag = 0;

namespace {

constexpr uint16_t kMouseUpMask = 1 << kTbxMouseUp;
constexpr uint16_t kEventStateMask = 1;
constexpr double kLongestWaitSeconds = 99999.0;

bool same_point(const ShortPoint& a, const ShortPoint& b) { return a.h == b.h && a.v == b.v; }

// The port made current for a wait, the previous one again afterwards.
class PortScope {
 public:
  explicit PortScope(TbxCGrafPort* port) : saved_(tbx_current_port()), changed_(port != nullptr) {
    if (changed_) tbx_set_current_port(port);
  }
  ~PortScope() {
    if (changed_) tbx_set_current_port(saved_);
  }

 private:
  TbxCGrafPort* saved_;
  bool changed_;
};

void dispatch_due_timers() {
  MSG message;
  while (PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE | PM_NOYIELD)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace

bool modal_session_ends() { return GetSystemMetrics(SM_SHUTTINGDOWN) != 0; }

bool get_next_event(uint16_t mask, TbxEventRecord* event) {
  if (modal_session_ends()) {
    TbxEventRecord null{};
    null.when = tbx_ticks_since_start();
    if (event) *event = null;
    return false;
  }
  if (tbx_take_next_event(mask, event)) return true;
  // A modal loop asks again as soon as it has handled the null event: with nothing queued it
  // waits here for input, a tick at most, instead of keeping a core busy while it merely shows.
  return tbx_wait_next_event(mask, event, 1, nullptr);
}

void get_dialog_item(TbxDialogPtr dialog, int16_t item, int16_t* kind, void** handle, ShortRect* rect) {
  tbx_get_dialog_item(dialog, item, kind, handle, rect);
}

void* dialog_item_handle(TbxDialogPtr dialog, int16_t item) {
  void* handle = nullptr;
  tbx_get_dialog_item(dialog, item, nullptr, &handle, nullptr);
  return handle;
}

ShortRect dialog_item_rect(TbxDialogPtr dialog, int16_t item) {
  ShortRect r{};
  tbx_get_dialog_item(dialog, item, nullptr, nullptr, &r);
  return r;
}

void install_user_item_proc(TbxDialogPtr dialog, int16_t item, DialogItemProc proc) {
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect r{};
  tbx_get_dialog_item(dialog, item, &kind, &handle, &r);
  tbx_set_dialog_item(dialog, item, kind, reinterpret_cast<void*>(proc), &r);
}

TbxDialogPtr new_dialog(int16_t template_id, void* storage, TbxWindowRecord* behind) {
  return tbx_new_dialog(template_id, storage, behind);
}

void detach_and_free_resource(TbxHandle resource) {
  if (!resource) return;
  tbx_detach_resource(resource);
  tbx_free_handle(resource);
}

namespace {

// The pointer in the port's coordinates, from its screen position: windows painted while the
// queue is pumped (a live preview of the canvas under a drag) may leave another port current and
// the event layer's last mouse point in another window's terms.
void pointer_in_port(TbxCGrafPort* port, ShortPoint* point) {
  tbx_mouse_position(point);  // the queue is pumped as before
  tbx_set_current_port(port);
  POINT screen{};
  if (!port || !GetCursorPos(&screen)) return;
  point->h = static_cast<int16_t>(screen.x - port->globalOriginH);
  point->v = static_cast<int16_t>(screen.y - port->globalOriginV);
}

}  // namespace

namespace {

// Waits until the button goes up or the pointer stands elsewhere than `from` (null: where it is
// when the wait begins).
void wait_for_change(TbxCGrafPort* port, const ShortPoint* from, ShortPoint* point, int16_t* result) {
  {
    PortScope scope(port);
    TbxCGrafPort* in = nullptr;
    tbx_get_current_port(&in);
    ShortPoint start;
    pointer_in_port(in, &start);
    if (from) start = *from;
    *point = start;
    // The caller has drawn for the last change (an outline at the pointer): it goes on screen
    // before the wait below, whichever window the drawing left current meanwhile.
    tbx::note_port_drawn(in);
    for (;;) {
      if (!tbx_mouse_button_held()) {
        TbxEventRecord up;
        tbx_take_next_event(kMouseUpMask, &up);
        *result = kMouseReleased;
        break;
      }
      pointer_in_port(in, point);
      if (!same_point(*point, start)) {
        *result = kMouseMoved;
        break;
      }
      tbx::present_drawn_windows();
      WaitMessage();
    }
    dispatch_due_timers();
  }
}

}  // namespace

int16_t wait_for_mouse_change(TbxCGrafPort* port, ShortPoint* point, int16_t* result) {
  wait_for_change(port, nullptr, point, result);
  return 0;
}

int16_t wait_for_mouse_move_from(TbxCGrafPort* port, ShortPoint* point, int16_t* result) {
  const ShortPoint from = *point;
  wait_for_change(port, &from, point, result);
  return 0;
}

int16_t wait_for_mouse_change_timed(TbxCGrafPort* port, uint16_t flags, double seconds, ShortPoint* point,
                                    uint32_t* modifiers, int16_t* result) {
  {
    PortScope scope(port);
    TbxCGrafPort* in = nullptr;
    tbx_get_current_port(&in);
    if (seconds == 0) seconds = kLongestWaitSeconds;
    const uint32_t deadline = tbx_ticks_since_start() + static_cast<uint32_t>(seconds * 60.0);
    ShortPoint start;
    pointer_in_port(in, &start);
    *point = start;
    for (;;) {
      if (!tbx_mouse_button_held()) {
        if (!(flags & kLeaveMouseUpQueued)) {
          TbxEventRecord up;
          tbx_take_next_event(kMouseUpMask, &up);
        }
        *result = kMouseReleased;
        break;
      }
      pointer_in_port(in, point);
      if (!same_point(*point, start)) {
        *result = kMouseMoved;
        break;
      }
      if (static_cast<int32_t>(tbx_ticks_since_start() - deadline) >= 0) {
        *result = kMouseWaitTimedOut;
        break;
      }
    }
  }
  if (modifiers) {
    TbxEventRecord state;
    tbx_current_event_state(kEventStateMask, &state);
    *modifiers = static_cast<uint16_t>(state.modifiers);
  }
  return 0;
}

int16_t draw_default_button_ring(TbxDialogPtr dialog) {
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect rect;
  tbx_get_dialog_item(dialog, 1, &kind, &handle, &rect);
  if (kind != kPushButtonItemKind) return kind;
  tbx_set_current_port(&dialog->port);
  tbx_set_pen_size(3, 3);
  rect.top = static_cast<int16_t>(rect.top - 4);
  rect.left = static_cast<int16_t>(rect.left - 4);
  rect.bottom = static_cast<int16_t>(rect.bottom + 4);
  rect.right = static_cast<int16_t>(rect.right + 4);
  tbx_frame_round_rect(&rect, 16, 16);
  tbx_reset_pen();
  return 0;
}

bool check_user_abort() {
  bool escape = GetAsyncKeyState(VK_ESCAPE) != 0;
  // Control must be held while the period is pressed: a Control pressed before (for a shortcut)
  // and a period typed later (in a file name) are no request to stop.
  bool control_period = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0 && GetAsyncKeyState(VK_OEM_PERIOD) != 0;
  if (escape || control_period) user_abort_requested = 1;
  return user_abort_requested != 0;
}

void clear_user_abort() {
  // Reading the keys takes their "pressed since the last query" state; a key held now still
  // counts at the next check.
  GetAsyncKeyState(VK_ESCAPE);
  GetAsyncKeyState(VK_OEM_PERIOD);
  user_abort_requested = 0;
}
