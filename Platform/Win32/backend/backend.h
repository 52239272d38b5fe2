// The interface between the window core (Platform/Win32/user) and a display backend.
//
// Only top-level windows are backend surfaces; the core composes each top-level's children into
// its backing store and asks the backend to present it. The backend delivers raw input in
// screen coordinates; the core does hit testing, routing, capture and focus. All calls except
// wakeup() are made on the interface thread; events are delivered on it, from inside wait().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win32_types.h"

namespace plat {

using SurfaceId = uint64_t;
constexpr SurfaceId kNoSurface = 0;

enum class SurfaceKind { Normal, Tool, Popup, Tooltip };

struct SurfaceDesc {
  SurfaceKind kind = SurfaceKind::Normal;
  RECT rect{};                 // screen coordinates of the whole window
  std::wstring title;
  SurfaceId owner = kNoSurface;  // transient-for
  bool layered = false;
  // A window without a sizing frame keeps the size the program gives it: the desktop may not
  // resize it from outside.
  bool sizable = true;
};

// A view of a backing store: 32-bit BGRA, top-down; premultiplied when per-pixel alpha is on.
struct PixelView {
  const uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // in pixels
};

struct Monitor {
  RECT rect{};
  RECT work{};
  bool primary = false;
};

enum class PointerButton { None, Left, Right, Middle, X1, X2 };

struct PointerEvent {
  enum class Type { Move, Down, Up, Wheel, Leave } type = Type::Move;
  POINT screen{};
  PointerButton button = PointerButton::None;
  int wheel_delta = 0;        // multiples of 120
  uint32_t modifiers = 0;     // MK_SHIFT / MK_CONTROL as in mouse messages
  uint64_t time = 0;          // clock milliseconds
};

struct KeyEvent {
  bool down = true;
  UINT vk = 0;
  UINT scan = 0;
  bool repeat = false;
  bool extended = false;
  wchar_t ch = 0;             // the character the key produces with the current modifiers, or 0
  uint64_t time = 0;
};

enum class PenKind { Pen, Eraser, Puck };

struct TabletEvent {
  enum class Type { ProximityIn, Packet, ProximityOut } type = Type::Packet;
  double x = 0, y = 0;        // screen coordinates with sub-pixel precision
  double pressure = 0;        // 0..1
  double tilt_x = 0, tilt_y = 0;  // degrees, -90..90
  double bearing = 0;         // degrees
  double wheel = 0;           // airbrush wheel, 0..1
  double rotation = 0;        // degrees
  // Whether the pen has these axes at all: a wheel turned to its low end reads 0 as well, and
  // must not be taken for a pen without one.
  bool has_tilt = false, has_wheel = false, has_rotation = false;
  PenKind kind = PenKind::Pen;
  uint32_t buttons = 0;
  uint64_t time = 0;
};

// A drag from another program over the program's surfaces, step by step. The effects are the
// DROPEFFECT bits (copy 1, move 2, link 4); key_state holds MK_ bits as in mouse messages.
struct ExternalDrag {
  enum class Phase { Enter, Over, Leave, Drop } phase = Phase::Over;
  SurfaceId surface = kNoSurface;
  POINT screen{};
  std::vector<std::wstring> paths;  // the files dragged, in order
  uint32_t effects = 1;             // what the other program allows
  uint32_t key_state = 0;
};

// A drag of the program's own that may leave its windows for another program's: what it
// carries in the forms other programs take.
struct OutgoingDrag {
  std::vector<std::wstring> paths;  // files
  std::wstring text;
  uint32_t effects = 0;  // the DROPEFFECT bits the program allows
};

// What the backend reports; implemented by the window core.
class BackendEvents {
 public:
  virtual ~BackendEvents() = default;
  virtual void on_pointer(const PointerEvent& e) = 0;
  virtual void on_key(const KeyEvent& e) = 0;
  virtual void on_tablet(const TabletEvent& e) = 0;
  virtual void on_focus(SurfaceId surface, bool gained) = 0;
  virtual void on_close_request(SurfaceId surface) = 0;
  virtual void on_expose(SurfaceId surface, const RECT& area) = 0;
  virtual void on_surface_moved(SurfaceId surface, const RECT& rect) = 0;
  // The desktop showed the surface again (a task bar click on a minimised window) or minimised
  // it itself (shown false), not at the core's asking.
  virtual void on_surface_shown(SurfaceId surface, bool shown) = 0;
  virtual void on_display_change() = 0;
  virtual void on_files_dropped(SurfaceId surface, POINT screen, const std::vector<std::wstring>& paths) = 0;
  // A step of a drag from another program; the core answers each Enter, Over and Drop with
  // Backend::answer_external_drag. Without its own handling a drop is a drop of files.
  virtual void on_external_drag(const ExternalDrag& drag) {
    if (drag.phase == ExternalDrag::Phase::Drop) on_files_dropped(drag.surface, drag.screen, drag.paths);
  }
  // Another program took the clipboard; formats are the core's clipboard format numbers.
  virtual void on_external_clipboard(const std::map<UINT, std::vector<uint8_t>>& data) = 0;
};

enum class CursorShape { Arrow, IBeam, Wait, Cross, SizeWE, SizeNS, SizeNWSE, SizeNESW, SizeAll, Hand, No, Hidden };

// A cursor of the program's own (not one of the shared shapes): 32-bit BGRA pixels with
// premultiplied alpha, top row first, and the point that is the pointer's position.
struct CursorImage {
  int width = 0;
  int height = 0;
  POINT hotspot{};
  std::vector<uint32_t> pixels;
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual const char* name() const = 0;
  void set_events(BackendEvents* events) { events_ = events; }

  // Top-level surfaces.
  virtual SurfaceId create_surface(const SurfaceDesc& desc) = 0;
  virtual void destroy_surface(SurfaceId id) = 0;
  virtual void show_surface(SurfaceId id, bool visible) = 0;
  // Takes the surface off the screen as minimised: the desktop keeps it where the user can
  // bring it back (a task bar), and tells on_surface_shown when it does.
  virtual void minimize_surface(SurfaceId id) = 0;
  virtual void move_surface(SurfaceId id, const RECT& rect) = 0;
  // Puts id directly above (or below) sibling; kNoSurface: to the top (or bottom).
  virtual void restack_surface(SurfaceId id, SurfaceId sibling, bool above) = 0;
  virtual void set_title(SurfaceId id, const std::wstring& title) = 0;
  virtual void set_owner(SurfaceId id, SurfaceId owner) = 0;
  // Where the surface takes input, in surface coordinates; empty optional: everywhere.
  virtual void set_input_shape(SurfaceId id, const std::optional<std::vector<RECT>>& shape,
                               bool click_through) = 0;
  // Visible shape (window regions); empty optional: the whole rectangle.
  virtual void set_shape(SurfaceId id, const std::optional<std::vector<RECT>>& shape) = 0;
  virtual void set_opacity(SurfaceId id, BYTE alpha) = 0;
  virtual void set_per_pixel_alpha(SurfaceId id, bool on) = 0;
  virtual void set_color_key(SurfaceId id, std::optional<COLORREF> key) = 0;
  virtual void present(SurfaceId id, const PixelView& pixels, const std::vector<RECT>& dirty) = 0;

  // Environment.
  virtual std::vector<Monitor> monitors() = 0;
  virtual SIZE screen_size() = 0;
  virtual UINT double_click_time() = 0;
  virtual SIZE double_click_size() = 0;
  // Whether a pen (a pointer that reports pressure) is attached.
  virtual bool pen_attached() const { return false; }
  virtual void set_cursor(CursorShape shape) = 0;
  virtual void set_cursor_image(const CursorImage& image) = 0;
  virtual POINT cursor_pos() = 0;
  virtual void set_cursor_pos(POINT p) = 0;
  virtual void beep(UINT type) = 0;
  virtual void publish_clipboard(const std::map<UINT, std::vector<uint8_t>>& data) = 0;
  // Hand-offs to the desktop: open a URL or file with its default program, compose a mail.
  // Return false when the desktop refused.
  virtual bool open_external(const std::wstring& target, const std::wstring& verb) = 0;
  virtual bool compose_mail(const std::vector<std::wstring>& attachments, const std::wstring& subject) = 0;
  // The program's answer to the last step of a drag from another program: the effect it would
  // take (after a drop: the one it took), 0 for none.
  virtual void answer_external_drag(uint32_t effect) { (void)effect; }

  // Drags to other programs (XDND on X11). begin: false when other programs cannot be offered
  // the drag. over: the pointer at `screen` is over no window of the program; the answer is the
  // effect the other program's window there would take, as it last said (0 for none). leave:
  // the pointer is back over the program's windows. drop: the drop where the last `over` was;
  // the effect the other program took. end: the drag is over.
  virtual bool begin_outgoing_drag(const OutgoingDrag& drag) {
    (void)drag;
    return false;
  }
  virtual uint32_t outgoing_drag_over(POINT screen, uint32_t key_state) {
    (void)screen, (void)key_state;
    return 0;
  }
  virtual void outgoing_drag_leave() {}
  virtual uint32_t outgoing_drop() { return 0; }
  virtual void end_outgoing_drag() {}

  // Waiting. wait() blocks until input is delivered, wakeup() is called or timeout_ms of clock
  // time passes (kNoTimeout: no limit), delivering pending backend events to BackendEvents
  // before returning. Returns true when it delivered something or was woken.
  static constexpr uint64_t kNoTimeout = UINT64_MAX;
  virtual bool wait(uint64_t timeout_ms) = 0;
  // Thread-safe: makes a wait() on the interface thread return.
  virtual void wakeup() = 0;
  // Delivers whatever input is due now without blocking; true when something was delivered.
  // Under the virtual clock a poll is a polling read, as cursor_pos() is: it moves time on by
  // 1 ms so that busy loops consume the input script. wait(0) delivers what is due without
  // moving time.
  virtual bool poll() = 0;
  // The display is gone for good (the X server ended or dropped the connection): nothing shown
  // reaches anyone and no input comes any more, so the program can only end.
  virtual bool display_lost() const { return false; }

 protected:
  BackendEvents* events_ = nullptr;
};

// The process's backend; set once at start-up (the testkit sets a headless one per test).
Backend* current_backend();
void set_backend(std::unique_ptr<Backend> backend);
// Chooses X11 when a display is set and the X11 backend is built, else headless.
std::unique_ptr<Backend> make_default_backend();

}  // namespace plat
