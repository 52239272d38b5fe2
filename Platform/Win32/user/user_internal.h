// The window core's own records: classes, windows, thread queues and the process-wide state.
// Only this layer's sources include it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "backend.h"
#include "broker.h"
#include "clock.h"
#include "handles.h"
#include "region.h"
#include "surface.h"
#include "surface_dc.h"
#include "win32_kernel.h"
#include "win32_user.h"

namespace plat::user {

struct WindowClass {
  ATOM atom = 0;
  std::wstring name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  bool unicode = false;
  int class_extra_bytes = 0;
  int window_extra_bytes = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON small_icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::wstring menu_name;
  bool system = false;
  std::map<int, LONG_PTR> class_extra;
  int window_count = 0;
};

struct ThreadQueue;

struct LayeredState {
  std::mutex mutex;  // SetLayeredWindowAttributes and opacity-only updates come from any thread
  bool attributes_set = false;
  bool per_pixel = false;  // content given by UpdateLayeredWindow
  BYTE alpha = 255;
  std::optional<COLORREF> color_key;
  BLENDFUNCTION blend{};
};

// The private state of a system control or dialog, kept with its window and dropped with it.
struct ControlState {
  virtual ~ControlState() = default;
};

// One scroll bar's state: a ScrollBar control's, or a window's own horizontal or vertical bar.
struct ScrollBarData {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int track_pos = 0;
  bool tracking = false;
  UINT disabled_arrows = 0;  // ESB_ flags
  int pressed_part = 0;      // the part held down while tracking, for its look
  bool pressed_inside = false;
};

struct MdiClientState {
  UINT first_child_id = 0;
  HWND active = nullptr;
  bool maximized = false;
  std::vector<HWND> activation_order;  // most recently activated first
  bool can_scroll_h = false, can_scroll_v = false;  // created with the bar's style
  bool calculating = false;
  HWND bar_child = nullptr;  // the maximised child whose icon and boxes the frame's bar shows
  // The frame's own title, kept while its caption names the maximised child as well.
  std::wstring frame_title;
  bool frame_title_kept = false;
  // The minimised children's iconic titles, by slot along the client's bottom (null: a free slot).
  std::vector<HWND> icon_slots;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  std::shared_ptr<ThreadQueue> queue;
  DWORD thread_id = 0;
  WNDPROC proc = nullptr;
  bool unicode = false;
  DWORD style = 0;
  DWORD ex_style = 0;
  HWND parent = nullptr;  // null for top-level windows
  HWND owner = nullptr;
  std::vector<HWND> children;  // z-order, topmost first
  RECT rect{};    // in the parent's client coordinates; screen coordinates for top-levels
  RECT client{};  // in window coordinates (0,0 = the window's top-left corner)
  std::wstring text;
  LONG_PTR id = 0;
  HMENU menu = nullptr;
  // The menu bar's height the client area was last measured with by the default procedure (-1:
  // not yet, or the window measures its own): a bar that gains or loses a row measures again.
  int menu_bar_height_measured = -1;
  HINSTANCE instance = nullptr;
  LONG_PTR user_data = 0;
  std::map<int, LONG_PTR> extra;
  std::map<std::wstring, HANDLE> props;
  HFONT font = nullptr;

  Region update;  // client coordinates
  bool erase_pending = false;
  bool frame_pending = false;
  bool internal_paint = false;

  bool minimized = false;
  bool maximized = false;  // shown maximised (never while minimised)
  // Minimised from maximised: a restore maximises it again.
  bool restore_maximized = false;
  // Hidden because its owner was minimised: shown again when the owner is restored.
  bool hidden_with_owner = false;
  RECT normal{};  // restored rectangle
  bool created = false;
  bool destroying = false;
  std::atomic<bool> destroyed{false};
  std::optional<Region> window_region;  // window coordinates

  LayeredState layered;
  std::shared_ptr<Surface> layered_content;

  // Top-levels only: the backing store children paint into, and the backend surface.
  std::shared_ptr<Surface> backing;
  SurfaceId surface = kNoSurface;
  HDC own_dc = nullptr;  // CS_OWNDC
  // The class DC was handed out and neither released (a release presents what it drew) nor
  // presented by a flush of pending presents since: it may be drawn through and kept for good.
  bool own_dc_unpresented = false;
  // Top-levels: how many windows inside have own_dc_unpresented.
  int unpresented_own_dcs = 0;

  std::unique_ptr<MdiClientState> mdi;
  bool mdi_child = false;
  bool nc_active = false;
  HWND focus_saved = nullptr;  // top-levels: the child that had the focus when it was deactivated

  bool remote = false;
  broker::RemoteWindow remote_info;

  std::unique_ptr<ControlState> control;
  ScrollBarData hscroll, vscroll;  // the bars of WS_HSCROLL and WS_VSCROLL
  WORD ui_state = 0;  // UISF_ flags: focus rectangles and mnemonics hidden
};

struct SentMessage {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  bool ansi = true;
  LRESULT result = 0;
  bool done = false;
  bool failed = false;
  std::shared_ptr<ThreadQueue> sender;  // null for notifications nobody waits for
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT interval = 0;
  uint64_t due = 0;
  TIMERPROC proc = nullptr;
};

// A hook of the thread (mouse or foreground idle).
struct MouseHook {
  HHOOK handle = nullptr;
  HOOKPROC proc = nullptr;
};

struct FocusEvent {
  SurfaceId surface;
  bool gained;
};
struct MovedEvent {
  SurfaceId surface;
  RECT rect;
};
struct ClipboardEvent {
  std::map<UINT, std::vector<uint8_t>> data;
};
struct CloseEvent {
  SurfaceId surface;
};
struct ShownEvent {
  SurfaceId surface;
  bool shown;
};
using RawEvent = std::variant<PointerEvent, KeyEvent, TabletEvent, FocusEvent, MovedEvent, ClipboardEvent, CloseEvent,
                              ExternalDrag, ShownEvent>;

struct ThreadQueue {
  DWORD thread_id = 0;
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::deque<MSG> posted;
  std::deque<MSG> input;
  std::deque<RawEvent> raw;
  bool quit = false;
  int quit_code = 0;
  std::vector<Timer> timers;
  std::vector<std::shared_ptr<SentMessage>> receiving;  // sends being handled, innermost last
  MSG last{};
  uint64_t taken = 0;  // messages removed so far, so a handler can tell whether it took one
  bool uses_backend = false;
  std::vector<MouseHook> mouse_hooks;
  std::vector<MouseHook> idle_hooks;  // WH_FOREGROUNDIDLE
  BYTE key_state[256] = {};  // as of the last key message taken from the queue

  // Something arrived: wake a thread blocked in GetMessage/WaitMessage or a send.
  void wake();
  bool has_work_locked() const;
};

// --- Process-wide state ---
struct State {
  std::recursive_mutex mutex;  // classes, top-level list, thread registry
  HandleTable<Window> windows{kKindWindow};
  std::vector<std::shared_ptr<WindowClass>> classes;
  std::vector<HWND> top_levels;  // z-order, topmost first
  // How many windows are layered children: while there are none, showing a window needs no
  // search of its tree for surfaces to compose.
  std::atomic<int> layered_children{0};
  std::map<DWORD, std::weak_ptr<ThreadQueue>> queues;
  HWND desktop = nullptr;
  // Interface state (interface thread only).
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HWND foreground = nullptr;
  bool app_active = false;
  HWND track_leave = nullptr;
  HWND last_mouse_window = nullptr;
  POINT cursor{};
  HCURSOR current_cursor = nullptr;
  int cursor_show_count = 0;
  std::optional<RECT> cursor_clip;
  // Double clicks.
  HWND last_down_window = nullptr;
  UINT last_down_message = 0;
  uint64_t last_down_time = 0;
  POINT last_down_point{};
  bool last_was_double = false;
  // Live key state for GetAsyncKeyState: down flag and "pressed since last query". Atomic, as
  // worker threads (palette fades) ask for it while the interface thread delivers input.
  std::atomic<bool> async_down[256] = {};
  std::atomic<bool> async_pressed[256] = {};
  // The cursor position as worker threads read it (x in the low half, y in the high half); the
  // interface thread keeps it in step with `cursor`.
  std::atomic<uint64_t> shared_cursor{0};
  bool toggled[256] = {};
  Backend* attached_backend = nullptr;
  DWORD interface_thread = 0;
  ATOM next_atom = 0xC000;
  bool msg_key_down[256] = {};
};

State& state();
// Sets the cursor position seen by every thread.
void set_cursor_position(State& s, POINT point);

// --- Helpers shared by the layer's sources ---
DWORD current_thread_id();
std::shared_ptr<ThreadQueue> current_queue();
std::shared_ptr<ThreadQueue> queue_of_thread(DWORD thread_id);
std::shared_ptr<Window> get_window(HWND hwnd);  // null for invalid and destroyed windows
Window* win(HWND hwnd);                         // same, raw (the table keeps it alive)
bool is_top_level(const Window* w);
Window* top_level_of(Window* w);
// Topmost, or owned (at any remove) by a topmost window: a dialog a topmost window opens has
// to stand in front of it, so it is stacked among the topmost windows.
bool stacks_as_topmost(const Window* w);
Backend* backend();  // the current backend, attached to this layer's events; may be null
void claim_interface_thread();

// Calls the window procedure (converting string messages between the caller's character set
// and the window's); the caller holds no lock.
LRESULT call_window_proc(Window* w, UINT msg, WPARAM wparam, LPARAM lparam, bool ansi_caller);
LRESULT send_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, bool ansi);
// Calls a procedure, converting the texts the message carries when the caller's character set
// and the procedure's differ.
LRESULT call_proc_converting(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, bool ansi_caller,
                             bool ansi_proc);
// The procedure as a caller of the given set may call it: itself, or a thunk that converts.
WNDPROC proc_for_caller(WNDPROC proc, bool proc_unicode, bool caller_unicode);
// The procedure and set behind a thunk; false for a plain procedure.
bool resolve_thunk(WNDPROC proc, WNDPROC* target, bool* target_unicode);
void process_sent_messages(ThreadQueue& q);
// Converts backend input that waits in the queue into messages.
void process_raw_events(ThreadQueue& q);
// Forgets the pen (proximity, pointer kind) and the stored packets; serials keep counting up.
void reset_tablet_state();
void reset_pointer_path();

// Geometry helpers.
POINT client_origin_in_top(Window* w);  // client (0,0) in top-level window coordinates
POINT window_origin_in_top(Window* w);  // window (0,0) in top-level window coordinates
POINT client_to_screen(Window* w, POINT p);
POINT screen_to_client(Window* w, POINT p);
RECT window_rect_screen(Window* w);
RECT client_rect_screen(Window* w);
// WS_VISIBLE on the window and every ancestor, none of them minimised out of sight (an icon
// shows itself, nothing inside it).
bool visible_chain(Window* w);
// A minimised MDI child stays on the screen as its icon: a small window of its own at its slot in
// the client, all of it frame and caption. Any other minimised window is off the screen.
inline bool shows_as_icon(const Window* w) { return w->minimized && w->mdi_child; }
inline bool minimised_away(const Window* w) { return w->minimized && !w->mdi_child; }
void compute_client(Window* w, const RECT* old_rect = nullptr, WINDOWPOS* pos = nullptr);  // WM_NCCALCSIZE
// The frame's width on each side and the caption's height a window of these styles has; the
// frame, caption and menu bar are drawn, hit-tested and measured from these alone.
int frame_width(DWORD style, DWORD ex_style);
int caption_height(DWORD style, DWORD ex_style);
RECT nonclient_insets(DWORD style, DWORD ex_style, bool menu, bool top_level);
void restack_backend(Window* w);
void default_window_pos_changed(HWND hwnd, const WINDOWPOS* wp);
// `by_button`: the loop follows a held button (a press on the frame), not the keyboard.
void run_move_size(HWND hwnd, int hit, POINT start_screen, bool by_button);
void ensure_backing(Window* w);

// Painting helpers.
void invalidate(Window* w, const Region& client_rgn, bool erase, bool children, bool frame);
void validate(Window* w, const Region& client_rgn);
bool find_paint_window(ThreadQueue& q, HWND filter, HWND* out);
void present_top(Window* top, const RECT& rect_in_top);
// The window whose surface w paints into: its top-level window, or the nearest layered child
// (layered children keep surfaces of their own, composed over their parents when presented).
Window* paint_root(Window* w);
// Counts the window in (delta 1) or out (-1) of State::layered_children when it is a layered
// child; called around every change of its parent or extended style, at creation and at its end.
void note_layered_child(const Window* w, int delta);
// Shows a layered window's opacity and colour key (any thread: others post it to the owner).
void apply_layered(Window* w);
RECT root_rect_in_top(Window* root);
Region visible_region(Window* w, bool client_area);  // in top-level window coordinates
void paint_now(Window* w, bool children);            // UpdateWindow
void draw_nonclient(Window* w);
void release_window_dc(Window* w);
// Shows what was drawn through DCs not yet released, before the thread waits.
void flush_pending_presents();

// Focus and activation.
void activate_window(HWND hwnd, WORD how, bool set_focus);
// The desktop showed a minimised top-level again (shown) or minimised it, not at our asking.
void desktop_shown(HWND hwnd, bool shown);
void on_window_destroyed(Window* w);
void set_app_active(bool active);

// Input helpers.
bool is_mouse_message(UINT msg);
bool is_key_message(UINT msg);
bool call_mouse_hooks(ThreadQueue& q, const MSG& msg, bool remove);
int default_hit_test(Window* w, POINT screen);
// The close, maximise and minimise boxes a window of `style` shows, right to left from the
// strip's right end, each as wide as the strip is high: the caption's, and the frame's menu bar's
// for a maximised MDI child.
struct CaptionBox {
  int hit;  // HTCLOSE, HTMAXBUTTON or HTMINBUTTON
  RECT rect;
};
std::vector<CaptionBox> caption_boxes(const RECT& strip, DWORD style);
// Their marks in `ink`; `restore` draws the maximise box as the restore box.
void draw_caption_boxes(HDC dc, const std::vector<CaptionBox>& boxes, bool restore, COLORREF ink);
Window* window_from_point(POINT screen, bool for_input);

// Menus.
void draw_menu_bar(Window* w, HDC hdc, const RECT& bar);
int menu_bar_height(Window* w);
void track_menu_bar(Window* w, POINT screen, int key_index);
void destroy_window_menu(Window* w);

// MDI: the maximised active child of the frame's MDI client, or null. The frame's menu bar shows
// its icon and its boxes, as its own caption lies outside the client.
HWND maximized_mdi_child(Window* frame);
// An MDI child is being destroyed, through the client or not: the client drops it, and the next
// child takes its place (and its maximised state) while the child's handle is still good.
void mdi_child_destroying(Window* child);
// An MDI child was minimised or came back from it: the client moves it to a free icon slot
// along its bottom, or frees the slot it held.
void mdi_child_iconic_changed(Window* child);
// The child's icon: its small one, else its large one, else the system's application icon.
HICON child_icon(HWND child);

// Messages.
bool last_call_was_ansi();
void remember_key_char(DWORD time, UINT vk, wchar_t ch);
// Drops the characters of keys not yet translated (their messages are gone).
void forget_key_chars();
bool queue_has_input_kind(UINT qs_flags);
// Nothing waits in the queue and no timer of the thread is set.
bool queue_idle(ThreadQueue& q);
// The thread is about to wait with nothing to do: its foreground-idle hooks get their turn, once
// for each wait and never inside one another. True when a hook ran (it may have posted work).
bool run_idle_hooks(ThreadQueue& q);
// A headless modal loop that nothing could end: the script is used up and nothing waits.
// Gives the desktop's idle hook its turn first.
bool modal_loop_stalled();
// Before a modal loop's GetMessage: true at once without a modal loop watch, or when a message
// comes within a short wait; false when none came and the watch was told (the loop looks again
// at what may end it, the session's end among it, before it waits on).
bool modal_message_waiting(const char* kind, HWND window, const std::wstring& text);

// Misc.
void install_broker_receiver();
void clipboard_reset_viewer();
void note_async_pointer(const PointerEvent& e);
void destroy_all_windows_of_thread(DWORD thread_id);
HDROP make_hdrop(const std::vector<std::wstring>& paths, POINT pt, bool nonclient);
// A step of a drag from another program: to the OLE layer's drop targets, else as dropped files.
void handle_external_drag(const ExternalDrag& drag);
std::vector<std::wstring> hdrop_paths(HDROP drop);
void clipboard_window_destroyed(HWND hwnd);
void clipboard_external(const std::map<UINT, std::vector<uint8_t>>& data);
std::wstring class_name_from(LPCSTR name);
std::wstring class_name_from(LPCWSTR name);
ATOM find_class_atom(const std::wstring& name);
std::shared_ptr<WindowClass> find_class(const std::wstring& name, HINSTANCE instance);
void register_system_classes();
LRESULT mdi_client_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT dialog_class_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// Internal messages (above WM_USER range users see? no: in the system-reserved range below
// WM_USER, never given to window procedures).
constexpr UINT kMsgApplyLayered = 0x03F0;
constexpr UINT kMsgBringToFront = 0x03F1;

inline uint64_t now() { return plat::now_ms(); }

}  // namespace plat::user
