// The X11 backend: one connection, top-levels as undecorated or override-redirect windows,
// backing stores shown with MIT-SHM (or plain PutImage), input from the core protocol and, for
// pens, XInput2. See backend.h for the contract.
#include "x11/x11_backend.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/Xrender.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <xkbcommon/xkbcommon.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

// X.h names a query class CursorShape; ours is the backend's enum.
#undef CursorShape

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <set>

#include "backing_store.h"
#include "clipboard_formats.h"
#include "clock.h"
#include "input_codes.h"
#include "win32_strings.h"
#include "x11/desktop_handoff.h"
#include "x11/pen_translate.h"
#include "x11/server_time.h"
#include "x11/write_watch.h"
#include "x11/x11_clipboard.h"

namespace plat::x11 {

namespace {

// How many of a window's own move requests are remembered while their echoes are awaited.
constexpr size_t kMostRequestedMoves = 16;
// How long the end of the program waits for a silent clipboard manager.
constexpr int kClipboardManagerIdleMs = 3000;

// X errors on windows that went away meanwhile are expected; they must not end the program.
int g_last_error = 0;
int on_x_error(Display*, XErrorEvent* e) {
  g_last_error = e->error_code;
  return 0;
}

// The connection itself lost (the server ended or went away): Xlib would end the process here.
// The backend notes it instead and asks the program to quit, so that the quit saves what it must.
// Xlib leaves the display unusable, and some of its calls (the shared-memory image among them)
// crash on it: from then on the backend makes none, keeping only its own records.
int on_x_io_error(Display*) { return 0; }

bool is_modifier(KeySym sym) {
  switch (sym) {
    case XK_Shift_L: case XK_Shift_R: case XK_Control_L: case XK_Control_R:
    case XK_Alt_L: case XK_Alt_R: case XK_Meta_L: case XK_ISO_Level3_Shift:
      return true;
    default:
      return false;
  }
}

struct KeyMapping {
  KeySym keysym;
  UINT vk;
  bool extended;
};

// X keysyms of the unshifted key to virtual keys. Letters and digits are mapped by rule.
constexpr KeyMapping kKeyTable[] = {
    {XK_BackSpace, vk::Back, false},     {XK_Tab, vk::Tab, false},
    {XK_ISO_Left_Tab, vk::Tab, false},   {XK_Clear, vk::Clear, false},
    {XK_Return, vk::Return, false},      {XK_KP_Enter, vk::Return, true},
    {XK_Pause, vk::Pause, false},        {XK_Caps_Lock, vk::Capital, false},
    {XK_Escape, vk::Escape, false},      {XK_space, vk::Space, false},
    {XK_Prior, vk::Prior, true},         {XK_Next, vk::Next, true},
    {XK_End, vk::End, true},             {XK_Home, vk::Home, true},
    {XK_Left, vk::Left, true},           {XK_Up, vk::Up, true},
    {XK_Right, vk::Right, true},         {XK_Down, vk::Down, true},
    {XK_Print, vk::Snapshot, false},     {XK_Insert, vk::Insert, true},
    {XK_Delete, vk::Delete, true},       {XK_Help, vk::Help, false},
    {XK_Super_L, vk::LWin, true},        {XK_Super_R, vk::RWin, true},
    {XK_Menu, vk::Apps, true},           {XK_KP_0, vk::Numpad0, false},
    {XK_KP_1, vk::Numpad0 + 1, false},   {XK_KP_2, vk::Numpad0 + 2, false},
    {XK_KP_3, vk::Numpad0 + 3, false},   {XK_KP_4, vk::Numpad0 + 4, false},
    {XK_KP_5, vk::Numpad0 + 5, false},   {XK_KP_6, vk::Numpad0 + 6, false},
    {XK_KP_7, vk::Numpad0 + 7, false},   {XK_KP_8, vk::Numpad0 + 8, false},
    {XK_KP_9, vk::Numpad0 + 9, false},   {XK_KP_Insert, vk::Insert, false},
    {XK_KP_End, vk::End, false},         {XK_KP_Down, vk::Down, false},
    {XK_KP_Next, vk::Next, false},       {XK_KP_Left, vk::Left, false},
    {XK_KP_Begin, vk::Clear, false},     {XK_KP_Right, vk::Right, false},
    {XK_KP_Home, vk::Home, false},       {XK_KP_Up, vk::Up, false},
    {XK_KP_Prior, vk::Prior, false},     {XK_KP_Delete, vk::Delete, false},
    {XK_KP_Multiply, vk::Multiply, false}, {XK_KP_Add, vk::Add, false},
    {XK_KP_Separator, vk::Separator, false}, {XK_KP_Subtract, vk::Subtract, false},
    {XK_KP_Decimal, vk::Decimal, false}, {XK_KP_Divide, vk::Divide, true},
    {XK_Num_Lock, vk::NumLock, true},    {XK_Scroll_Lock, vk::Scroll, false},
    {XK_Shift_L, vk::Shift, false},      {XK_Shift_R, vk::Shift, false},
    {XK_Control_L, vk::Control, false},  {XK_Control_R, vk::Control, true},
    {XK_Alt_L, vk::Menu, false},         {XK_Alt_R, vk::Menu, true},
    {XK_ISO_Level3_Shift, vk::Menu, true}, {XK_Meta_L, vk::Menu, false},
    {XK_semicolon, vk::Oem1, false},     {XK_equal, vk::OemPlus, false},
    {XK_plus, vk::OemPlus, false},       {XK_comma, vk::OemComma, false},
    {XK_minus, vk::OemMinus, false},     {XK_period, vk::OemPeriod, false},
    {XK_slash, vk::Oem2, false},         {XK_grave, vk::Oem3, false},
    {XK_bracketleft, vk::Oem4, false},   {XK_backslash, vk::Oem5, false},
    {XK_bracketright, vk::Oem6, false},  {XK_apostrophe, vk::Oem7, false},
    {XK_less, vk::Oem102, false},
};

struct Cursors {
  CursorShape shape;
  unsigned int glyph;
};
constexpr Cursors kCursorTable[] = {
    {CursorShape::Arrow, XC_left_ptr},          {CursorShape::IBeam, XC_xterm},
    {CursorShape::Wait, XC_watch},              {CursorShape::Cross, XC_crosshair},
    {CursorShape::SizeWE, XC_sb_h_double_arrow}, {CursorShape::SizeNS, XC_sb_v_double_arrow},
    {CursorShape::SizeNWSE, XC_bottom_right_corner}, {CursorShape::SizeNESW, XC_bottom_left_corner},
    {CursorShape::SizeAll, XC_fleur},           {CursorShape::Hand, XC_hand2},
    {CursorShape::No, XC_X_cursor},
};

// Valuator labels that name the pen axes.
struct AxisLabel {
  const char* label;
  PenAxis PenDevice::*axis;
};
const AxisLabel kAxisLabels[] = {
    {"Abs Pressure", &PenDevice::pressure}, {"Abs Tilt X", &PenDevice::tilt_x},
    {"Abs Tilt Y", &PenDevice::tilt_y},     {"Abs Wheel", &PenDevice::wheel},
    {"Abs Rotary Z", &PenDevice::rotation}, {"Abs Rz", &PenDevice::rotation},
};

uint32_t pointer_modifiers(unsigned int state) {
  uint32_t m = 0;
  if (state & ShiftMask) m |= mk::Shift;
  if (state & ControlMask) m |= mk::Control;
  if (state & Button1Mask) m |= mk::LButton;
  if (state & Button2Mask) m |= mk::MButton;
  if (state & Button3Mask) m |= mk::RButton;
  return m;
}

}  // namespace

class X11Backend : public Backend {
 public:
  X11Backend(Display* dpy, uint64_t write_deadline_ms);
  ~X11Backend() override;

  const char* name() const override { return "x11"; }

  SurfaceId create_surface(const SurfaceDesc& desc) override;
  void destroy_surface(SurfaceId id) override;
  void show_surface(SurfaceId id, bool visible) override;
  void minimize_surface(SurfaceId id) override;
  void move_surface(SurfaceId id, const RECT& rect) override;
  void restack_surface(SurfaceId id, SurfaceId sibling, bool above) override;
  void set_title(SurfaceId id, const std::wstring& title) override;
  void set_owner(SurfaceId id, SurfaceId owner) override;
  void set_input_shape(SurfaceId id, const std::optional<std::vector<RECT>>& shape,
                       bool click_through) override;
  void set_shape(SurfaceId id, const std::optional<std::vector<RECT>>& shape) override;
  void set_opacity(SurfaceId id, BYTE alpha) override;
  void set_per_pixel_alpha(SurfaceId id, bool on) override;
  void set_color_key(SurfaceId id, std::optional<COLORREF> key) override;
  void present(SurfaceId id, const PixelView& pixels, const std::vector<RECT>& dirty) override;

  std::vector<Monitor> monitors() override;
  SIZE screen_size() override;
  UINT double_click_time() override { return 500; }
  SIZE double_click_size() override { return SIZE{4, 4}; }
  void set_cursor(CursorShape shape) override;
  void set_cursor_image(const CursorImage& image) override;
  POINT cursor_pos() override;
  void set_cursor_pos(POINT p) override;
  void beep(UINT type) override;
  void publish_clipboard(const std::map<UINT, std::vector<uint8_t>>& data) override;
  bool open_external(const std::wstring& target, const std::wstring& verb) override;
  void answer_external_drag(uint32_t effect) override;
  bool begin_outgoing_drag(const OutgoingDrag& drag) override;
  uint32_t outgoing_drag_over(POINT screen, uint32_t key_state) override;
  void outgoing_drag_leave() override;
  uint32_t outgoing_drop() override;
  void end_outgoing_drag() override;
  bool compose_mail(const std::vector<std::wstring>& attachments,
                    const std::wstring& subject) override;

  bool wait(uint64_t timeout_ms) override;
  void wakeup() override;
  bool poll() override;
  bool display_lost() const override { return lost_; }
  bool pen_attached() const override { return !pens_.empty(); }

 private:
  struct Surface {
    Window win = 0;
    SurfaceDesc desc;
    bool visible = false;
    bool argb = false;
    // Outside the window manager: placed and stacked by us alone.
    bool override_redirect = false;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool shm_attached = false;
    BackingStore store;  // for exposes and masks
    BYTE opacity = 255;
    bool per_pixel_alpha = false;
    std::optional<COLORREF> color_key;
    std::optional<std::vector<RECT>> shape;
    // The rectangles asked of the server whose configure events have not come back yet, oldest
    // first. Their echoes are ours: taken for a move by someone else, a stale echo would undo
    // a newer request, whose echo would then undo the one after, for ever.
    std::deque<RECT> requested;
    // The request number of the newest move. The server answers in request order, so a configure
    // event numbered before it tells of a state that move has already replaced.
    unsigned long last_move_serial = 0;
    // Put into a frame of the window manager's: configure events then give the position inside it.
    bool reparented = false;
    // The request number of our newest map or unmap: a map or unmap told before it is the echo
    // of an older one of ours, not the desktop's doing.
    unsigned long last_show_serial = 0;
  };
  // A drag from another program over one of our windows. The files are asked for at the first
  // position (the source waits for our status meanwhile); each step then goes to the core, whose
  // answers become the status replies, and the drop's answer the finished message.
  enum class Reply { ToPosition, ToDrop, Nothing };
  // A drag of ours over another program's window: the XDND source's side.
  struct OutgoingState {
    bool active = false;
    std::string uri_list;  // the files as text/uri-list
    std::string text;      // UTF-8
    uint32_t effects = 0;
    std::vector<Atom> types;
    Window target = 0;
    long version = 5;
    bool awaiting_status = false;
    bool has_pending = false;
    POINT pending{};
    uint32_t accepted = 0;  // the effect the target's last status gave
    bool finished = false;
    uint32_t finished_effect = 0;
  };
  struct DropState {
    Window source = 0;
    Window target = 0;
    bool uri_list = false;
    POINT pos{};
    uint32_t effects = 1;
    Time time = 0;
    bool requested = false, fetched = false, entered = false, drop_pending = false;
    std::vector<std::wstring> paths;
    std::deque<Reply> replies;  // what each answer of the core still owed becomes
  };

  Surface* find(SurfaceId id);
  bool outside_window_manager(const SurfaceDesc& desc);
  SurfaceId surface_of(Window w) const;
  Atom atom(const char* name) { return XInternAtom(dpy_, name, False); }
  void release_image(Surface& s);
  bool ensure_image(Surface& s, int w, int h);
  void put(Surface& s, int x, int y, int w, int h);
  void put_held_picture(Surface& s);
  bool window_is_iconic(Window win);
  void update_bounding_shape(Surface& s);
  void apply_opacity(Surface& s);
  void enumerate_pens();
  void process(XEvent& ev);
  bool drain();
  // Xlib's flush, within the write deadline.
  void flush();
  void handle_key(XKeyEvent& ev);
  // An input event's own time on the program's clock.
  uint64_t event_time(Time server);
  // The modifier keys the server's key map holds down, as KeyPress or KeyRelease events for the
  // ones that differ from what the backend has seen: a key held before the program started (the
  // Shift of the start mode) or released while none of its windows had the focus.
  void deliver_held_modifiers();
  void set_size_hints(const Surface& s, int x, int y, int w, int h);
  static void on_connection_lost(Display* dpy, void* self);
  void ask_to_quit_after_loss();
  void handle_client_message(XClientMessageEvent& ev);
  void handle_generic(XGenericEventCookie* cookie);
  void send_xdnd_status(Window source, Window target, uint32_t effect);
  void send_xdnd_finished(Window source, Window target, uint32_t effect);
  void send_xdnd_reply(Atom type, Window source, Window target, uint32_t effect, int action_slot);
  void handle_drop_data(XSelectionEvent& ev);
  void request_drop_data();
  Window xdnd_window_at(POINT p, long* version);
  void send_to_target(Atom type, long l1, long l2, long l3, long l4);
  void send_position(POINT p);
  void answer_drag_request(XSelectionRequestEvent& r);
  void deliver_drag(ExternalDrag::Phase phase, Reply reply);
  uint32_t effects_of(Atom action) const;
  Atom action_of(uint32_t effect) const;

  Display* dpy_;
  int screen_;
  Window root_;
  Window helper_;
  int wake_fd_;
  bool shm_ = false;
  bool compositing_ = false;
  Visual* argb_visual_ = nullptr;
  Colormap argb_colormap_ = 0;
  int shape_event_ = 0, shape_error_ = 0;
  int xi_opcode_ = -1;
  int xrandr_event_ = -1;
  int xfixes_event_ = -1;
  int prox_in_type_ = -1, prox_out_type_ = -1;
  std::vector<XDevice*> xi1_devices_;
  std::map<int, PenDevice> pens_;
  std::map<int, PenState> pen_states_;
  ServerTimeBase server_time_;
  std::map<SurfaceId, Surface> surfaces_;
  std::map<Window, SurfaceId> by_window_;
  SurfaceId next_id_ = 1;
  std::map<CursorShape, Cursor> cursors_;
  Cursor image_cursor_ = 0;  // the program's own cursor shown last, freed when replaced
  bool showing_image_ = false;
  CursorShape cursor_ = CursorShape::Arrow;
  std::set<KeyCode> keys_down_;
  std::unique_ptr<ClipboardBridge> clipboard_;
  DropState drop_;
  OutgoingState out_;
  bool delivered_ = false;
  bool modifiers_checked_ = false;
  std::unique_ptr<WriteWatch> writes_;
  bool lost_ = false;       // the connection is gone
  bool loss_told_ = false;  // the quit it asks for was asked

  Atom wm_protocols_, wm_delete_, motif_hints_, net_wm_type_, net_wm_name_, utf8_string_,
      net_wm_opacity_, net_workarea_, wm_state_, wm_screen_selection_;
  Atom xdnd_aware_, xdnd_enter_, xdnd_position_, xdnd_status_, xdnd_leave_, xdnd_drop_,
      xdnd_finished_, xdnd_selection_, xdnd_action_copy_, xdnd_action_move_, xdnd_action_link_, uri_list_,
      drop_property_;
};

std::unique_ptr<Backend> make_x11_backend(const char* display_name, uint64_t write_deadline_ms) {
  Display* dpy = XOpenDisplay(display_name);
  if (!dpy) return nullptr;
  return std::make_unique<X11Backend>(dpy, write_deadline_ms);
}

X11Backend::X11Backend(Display* dpy, uint64_t write_deadline_ms)
    : dpy_(dpy), writes_(std::make_unique<WriteWatch>(ConnectionNumber(dpy), DisplayString(dpy), write_deadline_ms)) {
  XSetErrorHandler(on_x_error);
  XSetIOErrorHandler(on_x_io_error);
  XSetIOErrorExitHandler(dpy_, on_connection_lost, this);
  screen_ = DefaultScreen(dpy_);
  root_ = RootWindow(dpy_, screen_);
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(dpy_, True, &detectable);

  wm_protocols_ = atom("WM_PROTOCOLS");
  wm_delete_ = atom("WM_DELETE_WINDOW");
  motif_hints_ = atom("_MOTIF_WM_HINTS");
  net_wm_type_ = atom("_NET_WM_WINDOW_TYPE");
  net_wm_name_ = atom("_NET_WM_NAME");
  utf8_string_ = atom("UTF8_STRING");
  net_wm_opacity_ = atom("_NET_WM_WINDOW_OPACITY");
  net_workarea_ = atom("_NET_WORKAREA");
  wm_state_ = atom("WM_STATE");
  wm_screen_selection_ = atom(("WM_S" + std::to_string(screen_)).c_str());
  xdnd_aware_ = atom("XdndAware");
  xdnd_enter_ = atom("XdndEnter");
  xdnd_position_ = atom("XdndPosition");
  xdnd_status_ = atom("XdndStatus");
  xdnd_leave_ = atom("XdndLeave");
  xdnd_drop_ = atom("XdndDrop");
  xdnd_finished_ = atom("XdndFinished");
  xdnd_selection_ = atom("XdndSelection");
  xdnd_action_copy_ = atom("XdndActionCopy");
  xdnd_action_move_ = atom("XdndActionMove");
  xdnd_action_link_ = atom("XdndActionLink");
  uri_list_ = atom("text/uri-list");
  drop_property_ = atom("BRISAL_DROP");

  // Shared memory only helps (and only works) when the server runs on this machine.
  int major, minor;
  Bool pixmaps;
  const char* name = DisplayString(dpy_);
  shm_ = XShmQueryVersion(dpy_, &major, &minor, &pixmaps) && name && name[0] == ':';
  XShapeQueryExtension(dpy_, &shape_event_, &shape_error_);

  std::string cm = "_NET_WM_CM_S" + std::to_string(screen_);
  compositing_ = XGetSelectionOwner(dpy_, atom(cm.c_str())) != 0;
  XVisualInfo tmpl{};
  tmpl.screen = screen_;
  tmpl.depth = 32;
  tmpl.c_class = TrueColor;
  int n = 0;
  XVisualInfo* infos = XGetVisualInfo(dpy_, VisualScreenMask | VisualDepthMask | VisualClassMask, &tmpl, &n);
  if (infos && n > 0) {
    argb_visual_ = infos[0].visual;
    argb_colormap_ = XCreateColormap(dpy_, root_, argb_visual_, AllocNone);
  }
  if (infos) XFree(infos);

  helper_ = XCreateSimpleWindow(dpy_, root_, -10, -10, 1, 1, 0, 0, 0);
  clipboard_ = std::make_unique<ClipboardBridge>(dpy_, helper_, *writes_);
  int fx_error;
  if (XFixesQueryExtension(dpy_, &xfixes_event_, &fx_error))
    XFixesSelectSelectionInput(dpy_, helper_, clipboard_->selection(),
                               XFixesSetSelectionOwnerNotifyMask);
  // A copy another program made before the start is as much there to paste as a later one.
  if (XGetSelectionOwner(dpy_, clipboard_->selection())) clipboard_->fetch(CurrentTime);
  int rr_error;
  if (XRRQueryExtension(dpy_, &xrandr_event_, &rr_error))
    XRRSelectInput(dpy_, root_, RRScreenChangeNotifyMask);
  XSelectInput(dpy_, root_, PropertyChangeMask);

  int xi_event, xi_error;
  if (XQueryExtension(dpy_, "XInputExtension", &xi_opcode_, &xi_event, &xi_error)) {
    int xmaj = 2, xmin = 2;
    if (XIQueryVersion(dpy_, &xmaj, &xmin) != Success) xi_opcode_ = -1;
  } else {
    xi_opcode_ = -1;
  }
  enumerate_pens();
  flush();
}

X11Backend::~X11Backend() {
  if (lost_) {
    // Nothing can be asked of a connection that is gone: only what lives in this process is freed.
    // A graphics context is partly ours: Xlib frees its record and drops the request it would
    // send, as it drops every request once the connection is marked lost.
    for (auto& [id, s] : surfaces_) {
      release_image(s);
      if (s.gc) XFreeGC(dpy_, s.gc);
    }
    clipboard_.reset();
    writes_.reset();
    close(wake_fd_);
    return;
  }
  for (auto& [id, s] : surfaces_) {
    release_image(s);
    if (s.gc) XFreeGC(dpy_, s.gc);
    XDestroyWindow(dpy_, s.win);
  }
  for (XDevice* d : xi1_devices_) XCloseDevice(dpy_, d);
  for (auto& [shape, c] : cursors_) XFreeCursor(dpy_, c);
  if (image_cursor_) XFreeCursor(dpy_, image_cursor_);
  // What the program copied last would end with the connection.
  clipboard_->hand_over_to_manager(kClipboardManagerIdleMs);
  clipboard_.reset();
  XDestroyWindow(dpy_, helper_);
  if (argb_colormap_) XFreeColormap(dpy_, argb_colormap_);
  {
    WriteStretch writing(*writes_);
    XSync(dpy_, False);
  }
  // The watch goes before the socket it would shut is closed (and its number given to another).
  writes_.reset();
  // A server that took nothing of the end's requests was given up meanwhile: closing would ask
  // it once more.
  if (!lost_) XCloseDisplay(dpy_);
  close(wake_fd_);
}

X11Backend::Surface* X11Backend::find(SurfaceId id) {
  auto it = surfaces_.find(id);
  return it == surfaces_.end() ? nullptr : &it->second;
}

SurfaceId X11Backend::surface_of(Window w) const {
  auto it = by_window_.find(w);
  return it == by_window_.end() ? kNoSurface : it->second;
}

void X11Backend::enumerate_pens() {
  for (XDevice* d : xi1_devices_) XCloseDevice(dpy_, d);
  xi1_devices_.clear();
  pens_.clear();
  if (xi_opcode_ < 0) return;
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(dpy_, XIAllDevices, &count);
  std::vector<XEventClass> prox_classes;
  for (int i = 0; i < count; ++i) {
    const XIDeviceInfo& d = devices[i];
    if (d.use != XISlavePointer) continue;
    PenDevice pen;
    pen.kind = pen_kind_from_name(d.name ? d.name : "");
    bool any_axis = false;
    for (int c = 0; c < d.num_classes; ++c) {
      if (d.classes[c]->type != XIValuatorClass) continue;
      auto* v = reinterpret_cast<XIValuatorClassInfo*>(d.classes[c]);
      if (!v->label) continue;
      char* label = XGetAtomName(dpy_, v->label);
      if (!label) continue;
      for (const AxisLabel& al : kAxisLabels) {
        if (std::strcmp(label, al.label) == 0) {
          pen.*al.axis = PenAxis{v->number, v->min, v->max};
          any_axis = true;
        }
      }
      XFree(label);
    }
    // A pointer with pressure is a pen; plain mice and touchpads are left to the core events.
    if (!any_axis || pen.pressure.number < 0) continue;
    pens_[d.deviceid] = pen;
    if (XDevice* xd = XOpenDevice(dpy_, d.deviceid)) {
      xi1_devices_.push_back(xd);
      XEventClass in_class, out_class;
      ProximityIn(xd, prox_in_type_, in_class);
      ProximityOut(xd, prox_out_type_, out_class);
      prox_classes.push_back(in_class);
      prox_classes.push_back(out_class);
    }
  }
  XIFreeDeviceInfo(devices);

  unsigned char mask_bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(mask_bits, XI_HierarchyChanged);
  XIEventMask hierarchy{XIAllDevices, sizeof mask_bits, mask_bits};
  XISelectEvents(dpy_, root_, &hierarchy, 1);
  for (const auto& [id, pen] : pens_) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_Motion);
    XISetMask(bits, XI_ButtonPress);
    XISetMask(bits, XI_ButtonRelease);
    XIEventMask m{id, sizeof bits, bits};
    XISelectEvents(dpy_, root_, &m, 1);
  }
  if (!prox_classes.empty())
    XSelectExtensionEvent(dpy_, root_, prox_classes.data(), static_cast<int>(prox_classes.size()));
}

// ---- surfaces ----

// Menus and tooltips stand outside the window manager, and so does every window owned by one that
// does (the pages of a start-up or welcome screen): the window manager keeps the windows it
// manages under all the others, and would hide such a window under its own owner.
bool X11Backend::outside_window_manager(const SurfaceDesc& desc) {
  if (desc.kind == SurfaceKind::Popup || desc.kind == SurfaceKind::Tooltip) return true;
  const Surface* owner = find(desc.owner);
  return owner && owner->override_redirect;
}

SurfaceId X11Backend::create_surface(const SurfaceDesc& desc) {
  Surface s;
  s.desc = desc;
  if (lost_) {
    // The window core still gets a surface of its own, which nothing shows.
    SurfaceId id = next_id_++;
    surfaces_.emplace(id, std::move(s));
    return id;
  }
  bool override_redirect = outside_window_manager(desc);
  s.override_redirect = override_redirect;
  s.argb = desc.layered && compositing_ && argb_visual_;
  XSetWindowAttributes attrs{};
  unsigned long mask = CWEventMask | CWOverrideRedirect | CWBackPixel | CWBorderPixel;
  attrs.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                     PointerMotionMask | LeaveWindowMask | EnterWindowMask | FocusChangeMask |
                     ExposureMask | StructureNotifyMask | PropertyChangeMask;
  attrs.override_redirect = override_redirect ? True : False;
  attrs.background_pixel = 0;
  attrs.border_pixel = 0;
  Visual* visual = CopyFromParent;
  int depth = CopyFromParent;
  if (s.argb) {
    visual = argb_visual_;
    depth = 32;
    attrs.colormap = argb_colormap_;
    mask |= CWColormap;
  }
  int w = std::max<int>(1, desc.rect.right - desc.rect.left);
  int h = std::max<int>(1, desc.rect.bottom - desc.rect.top);
  s.win = XCreateWindow(dpy_, root_, desc.rect.left, desc.rect.top, w, h, 0, depth, InputOutput,
                        visual, mask, &attrs);
  s.gc = XCreateGC(dpy_, s.win, 0, nullptr);

  // Undecorated: the core draws its own frames.
  long motif[5] = {2, 0, 0, 0, 0};
  XChangeProperty(dpy_, s.win, motif_hints_, motif_hints_, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(motif), 5);
  const char* type = "_NET_WM_WINDOW_TYPE_NORMAL";
  if (desc.kind == SurfaceKind::Tool) type = "_NET_WM_WINDOW_TYPE_UTILITY";
  if (desc.kind == SurfaceKind::Popup) type = "_NET_WM_WINDOW_TYPE_POPUP_MENU";
  if (desc.kind == SurfaceKind::Tooltip) type = "_NET_WM_WINDOW_TYPE_TOOLTIP";
  Atom type_atom = atom(type);
  XChangeProperty(dpy_, s.win, net_wm_type_, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type_atom), 1);
  XSetWMProtocols(dpy_, s.win, &wm_delete_, 1);
  long version = 5;
  XChangeProperty(dpy_, s.win, xdnd_aware_, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&version), 1);
  set_size_hints(s, desc.rect.left, desc.rect.top, w, h);
  // One program to the desktop: its windows group under one name.
  XClassHint class_hint{const_cast<char*>("brisal"), const_cast<char*>("Brisal")};
  XSetClassHint(dpy_, s.win, &class_hint);
  long pid = getpid();
  XChangeProperty(dpy_, s.win, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  if (showing_image_ && image_cursor_) XDefineCursor(dpy_, s.win, image_cursor_);
  else if (auto it = cursors_.find(cursor_); it != cursors_.end()) XDefineCursor(dpy_, s.win, it->second);

  SurfaceId id = next_id_++;
  by_window_[s.win] = id;
  surfaces_.emplace(id, std::move(s));
  set_title(id, desc.title);
  if (desc.owner != kNoSurface) set_owner(id, desc.owner);
  return id;
}

void X11Backend::release_image(Surface& s) {
  if (!s.image) return;
  if (s.shm_attached) {
    if (!lost_) {
      XShmDetach(dpy_, &s.shm);
      WriteStretch writing(*writes_);
      XSync(dpy_, False);
    }
    shmdt(s.shm.shmaddr);
    s.shm_attached = false;
    s.image->data = nullptr;
  }
  XDestroyImage(s.image);
  s.image = nullptr;
}

bool X11Backend::ensure_image(Surface& s, int w, int h) {
  if (s.image && s.image->width == w && s.image->height == h) return true;
  release_image(s);
  Visual* visual = s.argb ? argb_visual_ : DefaultVisual(dpy_, screen_);
  int depth = s.argb ? 32 : DefaultDepth(dpy_, screen_);
  if (shm_) {
    s.image = XShmCreateImage(dpy_, visual, depth, ZPixmap, nullptr, &s.shm, w, h);
    if (s.image) {
      s.shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(s.image->bytes_per_line) * h, IPC_CREAT | 0600);
      if (s.shm.shmid >= 0) {
        s.shm.shmaddr = s.image->data = static_cast<char*>(shmat(s.shm.shmid, nullptr, 0));
        s.shm.readOnly = False;
        g_last_error = 0;
        bool ok = s.shm.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(dpy_, &s.shm);
        {
          WriteStretch writing(*writes_);
          XSync(dpy_, False);
        }
        shmctl(s.shm.shmid, IPC_RMID, nullptr);  // freed once both sides detach
        if (ok && g_last_error == 0) {
          s.shm_attached = true;
          return true;
        }
        if (s.shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(s.shm.shmaddr);
      }
      s.image->data = nullptr;
      XDestroyImage(s.image);
      s.image = nullptr;
    }
    shm_ = false;  // the server cannot share memory with us; plain images from now on
  }
  char* data = static_cast<char*>(std::calloc(static_cast<size_t>(w) * h, 4));
  s.image = XCreateImage(dpy_, visual, depth, ZPixmap, 0, data, w, h, 32, w * 4);
  return s.image != nullptr;
}

void X11Backend::put(Surface& s, int x, int y, int w, int h) {
  if (!s.image || w <= 0 || h <= 0) return;
  if (s.shm_attached)
    XShmPutImage(dpy_, s.win, s.gc, s.image, x, y, x, y, w, h, False);
  else
    XPutImage(dpy_, s.win, s.gc, s.image, x, y, x, y, w, h);
}

// The picture we hold, sent again where the server has just filled the window with its
// background or never drew it, without waiting for the exposure: a program that reads no events
// yet (one still starting, whose start-up screen is mapped and restacked as its other windows
// come up) would leave that unanswered.
void X11Backend::put_held_picture(Surface& s) {
  if (s.image && s.store.width > 0) put(s, 0, 0, s.store.width, s.store.height);
}

void X11Backend::destroy_surface(SurfaceId id) {
  Surface* s = find(id);
  if (!s) return;
  release_image(*s);
  if (lost_) {
    if (s->gc) XFreeGC(dpy_, s->gc);  // only its record in this process: see the destructor
    by_window_.erase(s->win);
    surfaces_.erase(id);
    return;
  }
  XFreeGC(dpy_, s->gc);
  XDestroyWindow(dpy_, s->win);
  by_window_.erase(s->win);
  surfaces_.erase(id);
  flush();
}

void X11Backend::show_surface(SurfaceId id, bool visible) {
  Surface* s = find(id);
  if (lost_ || !s || s->visible == visible) return;
  s->visible = visible;
  s->last_show_serial = NextRequest(dpy_);
  if (visible) {
    XMapRaised(dpy_, s->win);
    // What was presented while the window was hidden never reached the screen. A window
    // manager that holds the map back gets it again from the exposure.
    put_held_picture(*s);
  } else {
    XUnmapWindow(dpy_, s->win);
  }
  flush();
}

// Unmapped by us, a window is withdrawn: the window manager drops it from the task bar and the
// user could never bring it back. Iconified, it stays there. With no window manager to ask
// (a bare X server) nobody would act on the request, so the window is unmapped.
void X11Backend::minimize_surface(SurfaceId id) {
  Surface* s = find(id);
  if (lost_ || !s || !s->visible) return;
  if (XGetSelectionOwner(dpy_, wm_screen_selection_) == None) {
    show_surface(id, false);
    return;
  }
  s->visible = false;
  s->last_show_serial = NextRequest(dpy_);
  XIconifyWindow(dpy_, s->win, screen_);
  flush();
}

bool X11Backend::window_is_iconic(Window win) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool iconic = false;
  if (XGetWindowProperty(dpy_, win, wm_state_, 0, 2, False, wm_state_, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32 && count >= 1)
    iconic = reinterpret_cast<long*>(data)[0] == IconicState;
  if (data) XFree(data);
  return iconic;
}

// The window manager must keep the position we ask for; a window without a sizing frame holds
// its size against the window manager's own resizing too (its frame, Alt with a button).
void X11Backend::set_size_hints(const Surface& s, int x, int y, int w, int h) {
  XSizeHints hints{};
  hints.flags = USPosition | PPosition | USSize | PSize;
  hints.x = x;
  hints.y = y;
  hints.width = w;
  hints.height = h;
  if (!s.desc.sizable) {
    hints.flags |= PMinSize | PMaxSize;
    hints.min_width = hints.max_width = w;
    hints.min_height = hints.max_height = h;
  }
  XSetWMNormalHints(dpy_, s.win, &hints);
}

void X11Backend::move_surface(SurfaceId id, const RECT& rect) {
  Surface* s = find(id);
  if (lost_ || !s) return;
  const RECT before = s->desc.rect;
  s->desc.rect = rect;
  const int w = std::max<int>(1, rect.right - rect.left), h = std::max<int>(1, rect.bottom - rect.top);
  s->requested.push_back(RECT{rect.left, rect.top, rect.left + w, rect.top + h});
  // A request the server had no reason to answer (nothing changed) leaves its entry behind.
  if (s->requested.size() > kMostRequestedMoves) s->requested.pop_front();
  // A window of fixed size is let to take its new size before it asks for it.
  if (!s->desc.sizable && (before.right - before.left != w || before.bottom - before.top != h))
    set_size_hints(*s, rect.left, rect.top, w, h);
  s->last_move_serial = NextRequest(dpy_);
  XMoveResizeWindow(dpy_, s->win, rect.left, rect.top, w, h);
  flush();
}

void X11Backend::restack_surface(SurfaceId id, SurfaceId sibling, bool above) {
  Surface* s = find(id);
  if (lost_ || !s) return;
  if (sibling == kNoSurface) {
    if (above)
      XRaiseWindow(dpy_, s->win);
    else
      XLowerWindow(dpy_, s->win);
  } else if (Surface* sib = find(sibling)) {
    XWindowChanges ch{};
    ch.sibling = sib->win;
    ch.stack_mode = above ? Above : Below;
    XReconfigureWMWindow(dpy_, s->win, screen_, CWSibling | CWStackMode, &ch);
  }
  // Raised over a window that covered it, the window has lost its covered part: the server fills
  // that with the background at once, and the exposure waits for the event loop.
  if (s->visible) put_held_picture(*s);
  flush();
}

void X11Backend::set_title(SurfaceId id, const std::wstring& title) {
  Surface* s = find(id);
  if (lost_ || !s) return;
  s->desc.title = title;
  std::string utf8 = to_utf8(title);
  XChangeProperty(dpy_, s->win, net_wm_name_, utf8_string_, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  std::string latin1 = narrow(title, CP_ACP);
  XStoreName(dpy_, s->win, latin1.c_str());
}

void X11Backend::set_owner(SurfaceId id, SurfaceId owner) {
  Surface* s = find(id);
  if (lost_ || !s) return;
  s->desc.owner = owner;
  Surface* o = find(owner);
  // Only a window not on the screen can change sides: a mapped one the window manager holds.
  const bool outside = outside_window_manager(s->desc);
  if (outside != s->override_redirect && !s->visible) {
    XSetWindowAttributes attrs{};
    attrs.override_redirect = outside ? True : False;
    XChangeWindowAttributes(dpy_, s->win, CWOverrideRedirect, &attrs);
    s->override_redirect = outside;
  }
  if (o)
    XSetTransientForHint(dpy_, s->win, o->win);
  else
    XDeleteProperty(dpy_, s->win, XA_WM_TRANSIENT_FOR);
}

void X11Backend::set_input_shape(SurfaceId id, const std::optional<std::vector<RECT>>& shape,
                                 bool click_through) {
  Surface* s = find(id);
  if (lost_ || !s) return;
  if (click_through) {
    XShapeCombineRectangles(dpy_, s->win, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
  } else if (!shape) {
    XShapeCombineMask(dpy_, s->win, ShapeInput, 0, 0, 0, ShapeSet);
  } else {
    std::vector<XRectangle> rects;
    for (const RECT& r : *shape)
      rects.push_back(XRectangle{static_cast<short>(r.left), static_cast<short>(r.top),
                                 static_cast<unsigned short>(std::max<LONG>(0, r.right - r.left)),
                                 static_cast<unsigned short>(std::max<LONG>(0, r.bottom - r.top))});
    XShapeCombineRectangles(dpy_, s->win, ShapeInput, 0, 0, rects.data(),
                            static_cast<int>(rects.size()), ShapeSet, Unsorted);
  }
  flush();
}

void X11Backend::set_shape(SurfaceId id, const std::optional<std::vector<RECT>>& shape) {
  Surface* s = find(id);
  if (lost_ || !s) return;
  s->shape = shape;
  update_bounding_shape(*s);
}

// The visible shape is the window region, and, for layered windows shown without a compositor,
// the pixels that would be mostly opaque.
void X11Backend::update_bounding_shape(Surface& s) {
  bool mask_pixels = s.desc.layered && !s.argb && (s.per_pixel_alpha || s.color_key) &&
                     !s.store.pixels.empty();
  if (!s.shape && !mask_pixels) {
    XShapeCombineMask(dpy_, s.win, ShapeBounding, 0, 0, 0, ShapeSet);
    flush();
    return;
  }
  auto shown = [&](int x, int y) {
    if (s.shape && !in_rects(*s.shape, x, y)) return false;
    if (!mask_pixels) return true;
    if (!s.store.holds(x, y)) return false;
    uint32_t p = s.store.at(x, y);
    if (s.color_key && (p & 0xFFFFFF) == colorref_to_rgb(*s.color_key)) return false;
    if (s.per_pixel_alpha && (p >> 24) < 128) return false;
    return true;
  };
  int w = std::max<int>(s.store.width, s.desc.rect.right - s.desc.rect.left);
  int h = std::max<int>(s.store.height, s.desc.rect.bottom - s.desc.rect.top);
  std::vector<XRectangle> rects;
  for (int y = 0; y < h; ++y) {
    int x = 0;
    while (x < w) {
      while (x < w && !shown(x, y)) ++x;
      int start = x;
      while (x < w && shown(x, y)) ++x;
      if (x > start)
        rects.push_back(XRectangle{static_cast<short>(start), static_cast<short>(y),
                                   static_cast<unsigned short>(x - start), 1});
    }
  }
  XShapeCombineRectangles(dpy_, s.win, ShapeBounding, 0, 0, rects.data(),
                          static_cast<int>(rects.size()), ShapeSet, YXBanded);
  flush();
}

void X11Backend::apply_opacity(Surface& s) {
  if (s.opacity == 255) {
    XDeleteProperty(dpy_, s.win, net_wm_opacity_);
  } else {
    unsigned long v = static_cast<unsigned long>(s.opacity) * 0x01010101ul;
    XChangeProperty(dpy_, s.win, net_wm_opacity_, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&v), 1);
  }
  flush();
}

void X11Backend::set_opacity(SurfaceId id, BYTE alpha) {
  if (lost_) return;
  if (Surface* s = find(id)) {
    s->opacity = alpha;
    apply_opacity(*s);
  }
}

void X11Backend::set_per_pixel_alpha(SurfaceId id, bool on) {
  if (lost_) return;
  if (Surface* s = find(id)) {
    s->per_pixel_alpha = on;
    update_bounding_shape(*s);
  }
}

void X11Backend::set_color_key(SurfaceId id, std::optional<COLORREF> key) {
  if (lost_) return;
  if (Surface* s = find(id)) {
    s->color_key = key;
    update_bounding_shape(*s);
  }
}

void X11Backend::present(SurfaceId id, const PixelView& view, const std::vector<RECT>& dirty) {
  Surface* s = find(id);
  if (lost_ || !s || !view.pixels || view.width <= 0 || view.height <= 0) return;
  std::vector<RECT> areas = s->store.prepare(view, dirty);
  if (!ensure_image(*s, view.width, view.height)) return;
  std::optional<uint32_t> key;
  if (s->color_key) key = colorref_to_rgb(*s->color_key);
  auto* out = reinterpret_cast<uint32_t*>(s->image->data);
  int out_stride = s->image->bytes_per_line / 4;
  for (const RECT& r : areas) {
    s->store.copy_rows(view, r);
    if (!s->argb && r.right > r.left) {
      // An opaque window takes the pixels as they are.
      for (int y = r.top; y < r.bottom; ++y)
        std::memcpy(out + static_cast<size_t>(y) * out_stride + r.left,
                    view.pixels + static_cast<size_t>(y) * view.stride + r.left,
                    static_cast<size_t>(r.right - r.left) * sizeof(uint32_t));
      put(*s, r.left, r.top, r.right - r.left, r.bottom - r.top);
      continue;
    }
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        uint32_t p = view.pixels[static_cast<size_t>(y) * view.stride + x];
        if (s->argb) {
          // A compositor takes premultiplied ARGB: keyed pixels become clear, others opaque
          // unless the window has per-pixel alpha.
          if (key && (p & 0xFFFFFF) == *key)
            p = 0;
          else if (!s->per_pixel_alpha)
            p |= 0xFF000000u;
        }
        out[static_cast<size_t>(y) * out_stride + x] = p;
      }
    }
    put(*s, r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  if (s->desc.layered && !s->argb && (s->per_pixel_alpha || s->color_key)) update_bounding_shape(*s);
  flush();
}

// ---- environment ----

std::vector<Monitor> X11Backend::monitors() {
  std::vector<Monitor> result;
  if (lost_) return result;  // the window layer keeps to the screen's size
  int n = 0;
  XRRMonitorInfo* infos = xrandr_event_ >= 0 ? XRRGetMonitors(dpy_, root_, True, &n) : nullptr;
  for (int i = 0; i < n; ++i) {
    Monitor m;
    m.rect = RECT{infos[i].x, infos[i].y, infos[i].x + infos[i].width, infos[i].y + infos[i].height};
    m.work = m.rect;
    m.primary = infos[i].primary;
    result.push_back(m);
  }
  if (infos) XRRFreeMonitors(infos);
  if (result.empty()) {
    SIZE sz = screen_size();
    result.push_back(Monitor{RECT{0, 0, sz.cx, sz.cy}, RECT{0, 0, sz.cx, sz.cy}, true});
  }
  bool has_primary = false;
  for (const Monitor& m : result) has_primary |= m.primary;
  if (!has_primary) result[0].primary = true;
  // The window manager's work area (panels excluded), clipped to each monitor.
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy_, root_, net_workarea_, 0, 4, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success && data && count >= 4 && format == 32) {
    long* v = reinterpret_cast<long*>(data);
    RECT work{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[0] + v[2]),
              static_cast<LONG>(v[1] + v[3])};
    for (Monitor& m : result) {
      RECT w{std::max(m.rect.left, work.left), std::max(m.rect.top, work.top),
             std::min(m.rect.right, work.right), std::min(m.rect.bottom, work.bottom)};
      if (w.right > w.left && w.bottom > w.top) m.work = w;
    }
  }
  if (data) XFree(data);
  return result;
}

SIZE X11Backend::screen_size() {
  return SIZE{DisplayWidth(dpy_, screen_), DisplayHeight(dpy_, screen_)};
}

void X11Backend::set_cursor(CursorShape shape) {
  cursor_ = shape;
  showing_image_ = false;
  if (lost_) return;
  Cursor c = 0;
  if (auto it = cursors_.find(shape); it != cursors_.end()) {
    c = it->second;
  } else if (shape == CursorShape::Hidden) {
    char bits = 0;
    Pixmap blank = XCreateBitmapFromData(dpy_, root_, &bits, 1, 1);
    XColor black{};
    c = XCreatePixmapCursor(dpy_, blank, blank, &black, &black, 0, 0);
    XFreePixmap(dpy_, blank);
    cursors_[shape] = c;
  } else {
    for (const Cursors& entry : kCursorTable)
      if (entry.shape == shape) c = XCreateFontCursor(dpy_, entry.glyph);
    cursors_[shape] = c;
  }
  for (auto& [id, s] : surfaces_) XDefineCursor(dpy_, s.win, c);
  flush();
}

// The program's own cursors are ARGB cursors made through XRender.
void X11Backend::set_cursor_image(const CursorImage& image) {
  if (lost_) return;
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
    return;
  XRenderPictFormat* format = XRenderFindStandardFormat(dpy_, PictStandardARGB32);
  if (!format) return;
  Pixmap pixmap = XCreatePixmap(dpy_, root_, static_cast<unsigned>(image.width), static_cast<unsigned>(image.height), 32);
  XImage* img = XCreateImage(dpy_, nullptr, 32, ZPixmap, 0, nullptr,
                             static_cast<unsigned>(image.width), static_cast<unsigned>(image.height), 32, 0);
  if (!img) {
    XFreePixmap(dpy_, pixmap);
    return;
  }
  std::vector<uint32_t> data(image.pixels.begin(), image.pixels.begin() + static_cast<ptrdiff_t>(image.width) * image.height);
  img->data = reinterpret_cast<char*>(data.data());
  GC gc = XCreateGC(dpy_, pixmap, 0, nullptr);
  XPutImage(dpy_, pixmap, gc, img, 0, 0, 0, 0, static_cast<unsigned>(image.width), static_cast<unsigned>(image.height));
  XFreeGC(dpy_, gc);
  img->data = nullptr;
  XDestroyImage(img);
  Picture picture = XRenderCreatePicture(dpy_, pixmap, format, 0, nullptr);
  Cursor c = XRenderCreateCursor(dpy_, picture, static_cast<unsigned>(std::max<LONG>(0, image.hotspot.x)),
                                 static_cast<unsigned>(std::max<LONG>(0, image.hotspot.y)));
  XRenderFreePicture(dpy_, picture);
  XFreePixmap(dpy_, pixmap);
  for (auto& [id, s] : surfaces_) XDefineCursor(dpy_, s.win, c);
  if (image_cursor_) XFreeCursor(dpy_, image_cursor_);
  image_cursor_ = c;
  showing_image_ = true;
  flush();
}

POINT X11Backend::cursor_pos() {
  Window r, child;
  int rx = 0, ry = 0, wx, wy;
  unsigned int mask;
  if (lost_) return POINT{rx, ry};
  XQueryPointer(dpy_, root_, &r, &child, &rx, &ry, &wx, &wy, &mask);
  return POINT{rx, ry};
}

void X11Backend::set_cursor_pos(POINT p) {
  if (lost_) return;
  XWarpPointer(dpy_, 0, root_, 0, 0, 0, 0, p.x, p.y);
  flush();
}

void X11Backend::beep(UINT) {
  if (lost_) return;
  XBell(dpy_, 0);
  flush();
}

void X11Backend::publish_clipboard(const std::map<UINT, std::vector<uint8_t>>& data) {
  if (lost_) return;
  clipboard_->publish(data, CurrentTime);
  flush();
}

bool X11Backend::open_external(const std::wstring& target, const std::wstring& verb) {
  auto command = open_command(target, verb);
  return command && run_detached(*command);
}

bool X11Backend::compose_mail(const std::vector<std::wstring>& attachments,
                              const std::wstring& subject) {
  return run_detached(mail_command(attachments, subject));
}

// ---- events ----

uint64_t X11Backend::event_time(Time server) {
  return server_time_.to_ticks(static_cast<uint32_t>(server), Clock::instance().now_ms());
}

void X11Backend::handle_key(XKeyEvent& ev) {
  KeyEvent k;
  k.down = ev.type == KeyPress;
  k.time = event_time(ev.time);
  k.scan = ev.keycode >= 8 ? ev.keycode - 8 : 0;
  if (k.down) {
    k.repeat = keys_down_.count(static_cast<KeyCode>(ev.keycode)) > 0;
    keys_down_.insert(static_cast<KeyCode>(ev.keycode));
  } else {
    keys_down_.erase(static_cast<KeyCode>(ev.keycode));
  }
  KeySym base = XLookupKeysym(&ev, 0);
  if (base >= XK_a && base <= XK_z) {
    k.vk = static_cast<UINT>('A' + (base - XK_a));
  } else if (base >= XK_0 && base <= XK_9) {
    k.vk = static_cast<UINT>('0' + (base - XK_0));
  } else if (base >= XK_F1 && base <= XK_F24) {
    k.vk = static_cast<UINT>(vk::F1 + (base - XK_F1));
  } else {
    for (const KeyMapping& m : kKeyTable) {
      if (m.keysym == base) {
        k.vk = m.vk;
        k.extended = m.extended;
        break;
      }
    }
  }
  if (k.down) {
    char buf[16];
    KeySym sym = 0;
    int n = XLookupString(&ev, buf, sizeof buf, &sym, nullptr);
    auto byte = n == 1 ? static_cast<unsigned char>(buf[0]) : 0;
    if (n == 1 && (byte < 0x20 || byte == 0x7F))
      k.ch = static_cast<wchar_t>(byte);  // control characters, as Ctrl+letter makes them
    else
      k.ch = static_cast<wchar_t>(xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(sym)));
  }
  if (k.vk == 0 && k.ch == 0) return;
  if (events_) events_->on_key(k);
  delivered_ = true;
}

// The drop target's replies: which window answers, yes or no (with "send positions all the
// time", as no rectangle is given), and the action, in the data slot each message keeps it in.
void X11Backend::send_xdnd_reply(Atom type, Window source, Window target, uint32_t effect,
                                 int action_slot) {
  XClientMessageEvent m{};
  m.type = ClientMessage;
  m.display = dpy_;
  m.window = source;
  m.message_type = type;
  m.format = 32;
  m.data.l[0] = static_cast<long>(target);
  m.data.l[1] = effect ? (type == xdnd_status_ ? 3 : 1) : (type == xdnd_status_ ? 2 : 0);
  m.data.l[action_slot] = effect ? static_cast<long>(action_of(effect)) : 0;
  XSendEvent(dpy_, source, False, NoEventMask, reinterpret_cast<XEvent*>(&m));
  flush();
}

void X11Backend::send_xdnd_status(Window source, Window target, uint32_t effect) {
  send_xdnd_reply(xdnd_status_, source, target, effect, 4);
}

void X11Backend::send_xdnd_finished(Window source, Window target, uint32_t effect) {
  send_xdnd_reply(xdnd_finished_, source, target, effect, 2);
}

uint32_t X11Backend::effects_of(Atom action) const {
  if (action == xdnd_action_move_) return 2 | 1;
  if (action == xdnd_action_link_) return 4 | 1;
  return 1;  // copy, ask, private: a copy
}

Atom X11Backend::action_of(uint32_t effect) const {
  if (effect & 2) return xdnd_action_move_;
  if (effect & 1) return xdnd_action_copy_;
  if (effect & 4) return xdnd_action_link_;
  return 0;
}

void X11Backend::request_drop_data() {
  if (drop_.requested) return;
  drop_.requested = true;
  XConvertSelection(dpy_, xdnd_selection_, uri_list_, drop_property_, drop_.target, drop_.time ? drop_.time : CurrentTime);
  flush();
}

void X11Backend::deliver_drag(ExternalDrag::Phase phase, Reply reply) {
  ExternalDrag d;
  d.phase = phase;
  d.surface = surface_of(drop_.target);
  d.screen = drop_.pos;
  d.paths = drop_.paths;
  d.effects = drop_.effects;
  if (phase != ExternalDrag::Phase::Leave) drop_.replies.push_back(reply);
  if (phase == ExternalDrag::Phase::Enter) drop_.entered = true;
  if (events_) events_->on_external_drag(d);
  delivered_ = true;
}

void X11Backend::answer_external_drag(uint32_t effect) {
  if (lost_ || drop_.replies.empty()) return;
  Reply r = drop_.replies.front();
  drop_.replies.pop_front();
  if (r == Reply::ToPosition && drop_.source) send_xdnd_status(drop_.source, drop_.target, effect);
  if (r == Reply::ToDrop) {
    if (drop_.source) send_xdnd_finished(drop_.source, drop_.target, effect);
    drop_ = {};
  }
}

// --- Drags of ours to other programs ---

namespace {
std::string uri_of(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}
}  // namespace

bool X11Backend::begin_outgoing_drag(const OutgoingDrag& drag) {
  out_ = OutgoingState{};
  if (lost_) return false;
  for (const auto& p : drag.paths) out_.uri_list += uri_of(to_utf8(p)) + "\r\n";
  out_.text = to_utf8(drag.text);
  if (!out_.uri_list.empty()) out_.types.push_back(uri_list_);
  if (!out_.text.empty()) {
    out_.types.push_back(utf8_string_);
    out_.types.push_back(atom("text/plain;charset=utf-8"));
    out_.types.push_back(atom("text/plain"));
  }
  if (out_.types.empty()) return false;
  out_.effects = drag.effects;
  XSetSelectionOwner(dpy_, xdnd_selection_, helper_, CurrentTime);
  if (XGetSelectionOwner(dpy_, xdnd_selection_) != helper_) return false;
  XChangeProperty(dpy_, helper_, atom("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(out_.types.data()), static_cast<int>(out_.types.size()));
  flush();
  out_.active = true;
  return true;
}

// The window of another program under p that takes XDND: the first one with XdndAware on the
// way down from the root.
Window X11Backend::xdnd_window_at(POINT p, long* version) {
  Window w = root_;
  for (int depth = 0; depth < 32; ++depth) {
    int x, y;
    Window child = 0;
    if (!XTranslateCoordinates(dpy_, root_, w, p.x, p.y, &x, &y, &child)) return 0;
    if (!child) return 0;
    w = child;
    if (surface_of(w) != kNoSurface) return 0;  // ours
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char* data = nullptr;
    bool aware = XGetWindowProperty(dpy_, w, xdnd_aware_, 0, 1, False, AnyPropertyType, &type, &format, &n, &after,
                                    &data) == Success && n == 1 && data;
    if (aware) *version = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    if (aware) return w;
  }
  return 0;
}

void X11Backend::send_to_target(Atom type, long l1, long l2, long l3, long l4) {
  if (lost_) return;
  XClientMessageEvent m{};
  m.type = ClientMessage;
  m.display = dpy_;
  m.window = out_.target;
  m.message_type = type;
  m.format = 32;
  m.data.l[0] = static_cast<long>(helper_);
  m.data.l[1] = l1;
  m.data.l[2] = l2;
  m.data.l[3] = l3;
  m.data.l[4] = l4;
  XSendEvent(dpy_, out_.target, False, NoEventMask, reinterpret_cast<XEvent*>(&m));
  flush();
}

void X11Backend::send_position(POINT p) {
  uint32_t e = out_.effects;
  Atom action = (e & 1) ? xdnd_action_copy_ : (e & 2) ? xdnd_action_move_ : xdnd_action_link_;
  send_to_target(xdnd_position_, 0, (static_cast<long>(p.x) << 16) | (p.y & 0xFFFF), CurrentTime,
                 static_cast<long>(action));
  out_.awaiting_status = true;
}

uint32_t X11Backend::outgoing_drag_over(POINT screen, uint32_t) {
  if (lost_ || !out_.active) return 0;
  long version = 5;
  Window w = xdnd_window_at(screen, &version);
  if (w != out_.target) {
    if (out_.target) send_to_target(xdnd_leave_, 0, 0, 0, 0);
    out_.target = w;
    out_.accepted = 0;
    out_.awaiting_status = false;
    out_.has_pending = false;
    if (!w) return 0;
    out_.version = std::min<long>(version, 5);
    long l2 = out_.types.size() > 0 ? static_cast<long>(out_.types[0]) : 0;
    long l3 = out_.types.size() > 1 ? static_cast<long>(out_.types[1]) : 0;
    long l4 = out_.types.size() > 2 ? static_cast<long>(out_.types[2]) : 0;
    send_to_target(xdnd_enter_, (out_.version << 24) | (out_.types.size() > 3 ? 1 : 0), l2, l3, l4);
  }
  if (!out_.target) return 0;
  // One position at a time: the next waits for the status of the last.
  if (out_.awaiting_status) {
    out_.pending = screen;
    out_.has_pending = true;
  } else {
    send_position(screen);
  }
  return out_.accepted;
}

void X11Backend::outgoing_drag_leave() {
  if (out_.active && out_.target) send_to_target(xdnd_leave_, 0, 0, 0, 0);
  out_.target = 0;
  out_.accepted = 0;
  out_.awaiting_status = out_.has_pending = false;
}

uint32_t X11Backend::outgoing_drop() {
  if (lost_ || !out_.active || !out_.target) return 0;
  if (!out_.accepted) {
    outgoing_drag_leave();
    return 0;
  }
  send_to_target(xdnd_drop_, 0, CurrentTime, 0, 0);
  // The other program asks for the data and says when it has finished; a target that never
  // answers ends the wait after two seconds.
  uint64_t until = Clock::instance().now_ms() + 2000;
  int fd = ConnectionNumber(dpy_);
  while (!out_.finished && out_.target && Clock::instance().now_ms() < until) {
    if (!XPending(dpy_)) {
      pollfd pfd{fd, POLLIN, 0};
      ::poll(&pfd, 1, 20);
      continue;
    }
    XEvent ev;
    XNextEvent(dpy_, &ev);
    process(ev);
  }
  uint32_t effect = out_.finished ? out_.finished_effect : 0;
  out_.target = 0;
  return effect;
}

void X11Backend::end_outgoing_drag() {
  if (out_.active && out_.target && !out_.finished) send_to_target(xdnd_leave_, 0, 0, 0, 0);
  // The selection stays ours until another drag takes it; its data goes with the drag.
  out_ = OutgoingState{};
}

void X11Backend::answer_drag_request(XSelectionRequestEvent& r) {
  XSelectionEvent done{};
  done.type = SelectionNotify;
  done.display = dpy_;
  done.requestor = r.requestor;
  done.selection = r.selection;
  done.target = r.target;
  done.time = r.time;
  done.property = 0;
  Atom property = r.property ? r.property : r.target;
  if (out_.active) {
    if (r.target == atom("TARGETS")) {
      std::vector<Atom> list = out_.types;
      list.push_back(atom("TARGETS"));
      XChangeProperty(dpy_, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(list.data()), static_cast<int>(list.size()));
      done.property = property;
    } else {
      const std::string* bytes = nullptr;
      if (r.target == uri_list_ && !out_.uri_list.empty()) bytes = &out_.uri_list;
      else if (!out_.text.empty() && std::find(out_.types.begin(), out_.types.end(), r.target) != out_.types.end())
        bytes = &out_.text;
      if (bytes) {
        XChangeProperty(dpy_, r.requestor, property, r.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes->data()), static_cast<int>(bytes->size()));
        done.property = property;
      }
    }
  }
  XSendEvent(dpy_, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&done));
  flush();
}

void X11Backend::handle_client_message(XClientMessageEvent& ev) {
  SurfaceId id = surface_of(ev.window);
  if (ev.message_type == wm_protocols_ && static_cast<Atom>(ev.data.l[0]) == wm_delete_) {
    if (id != kNoSurface && events_) events_->on_close_request(id);
    delivered_ = true;
  } else if (ev.message_type == xdnd_status_ && out_.active && static_cast<Window>(ev.data.l[0]) == out_.target) {
    out_.awaiting_status = false;
    out_.accepted = (ev.data.l[1] & 1) ? effects_of(static_cast<Atom>(ev.data.l[4])) & out_.effects : 0;
    if (out_.accepted & 2) out_.accepted = 2;
    else if (out_.accepted & 1) out_.accepted = 1;
    if (out_.has_pending) {
      out_.has_pending = false;
      send_position(out_.pending);
    }
  } else if (ev.message_type == xdnd_finished_ && out_.active && static_cast<Window>(ev.data.l[0]) == out_.target) {
    out_.finished = true;
    if (out_.version >= 5)
      out_.finished_effect = (ev.data.l[1] & 1) ? effects_of(static_cast<Atom>(ev.data.l[2])) & out_.effects : 0;
    else
      out_.finished_effect = out_.accepted;
    if (out_.finished_effect & 2) out_.finished_effect = 2;
    else if (out_.finished_effect & 1) out_.finished_effect = 1;
  } else if (ev.message_type == xdnd_enter_) {
    if (drop_.entered) deliver_drag(ExternalDrag::Phase::Leave, Reply::Nothing);
    drop_ = DropState{};
    drop_.source = static_cast<Window>(ev.data.l[0]);
    drop_.target = ev.window;
    if (ev.data.l[1] & 1) {
      // More than three types: the full list is a property of the source.
      Atom type;
      int format;
      unsigned long n, after;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(dpy_, drop_.source, atom("XdndTypeList"), 0, 1024, False, XA_ATOM,
                             &type, &format, &n, &after, &data) == Success && data) {
        Atom* types = reinterpret_cast<Atom*>(data);
        for (unsigned long i = 0; i < n; ++i) drop_.uri_list |= types[i] == uri_list_;
      }
      if (data) XFree(data);
    } else {
      for (int i = 2; i < 5; ++i) drop_.uri_list |= static_cast<Atom>(ev.data.l[i]) == uri_list_;
    }
  } else if (ev.message_type == xdnd_position_) {
    drop_.source = static_cast<Window>(ev.data.l[0]);
    drop_.target = ev.window;
    drop_.pos = POINT{static_cast<LONG>((ev.data.l[2] >> 16) & 0xFFFF),
                      static_cast<LONG>(ev.data.l[2] & 0xFFFF)};
    drop_.time = static_cast<Time>(ev.data.l[3]);
    drop_.effects = effects_of(static_cast<Atom>(ev.data.l[4]));
    if (!drop_.uri_list || (drop_.fetched && drop_.paths.empty())) {
      send_xdnd_status(drop_.source, ev.window, 0);
    } else if (!drop_.fetched) {
      request_drop_data();  // the status follows once the files are known
    } else {
      deliver_drag(drop_.entered ? ExternalDrag::Phase::Over : ExternalDrag::Phase::Enter, Reply::ToPosition);
    }
  } else if (ev.message_type == xdnd_leave_) {
    if (drop_.entered) deliver_drag(ExternalDrag::Phase::Leave, Reply::Nothing);
    drop_ = {};
  } else if (ev.message_type == xdnd_drop_) {
    Window source = static_cast<Window>(ev.data.l[0]);
    drop_.source = source;
    drop_.target = ev.window;
    if (ev.data.l[2]) drop_.time = static_cast<Time>(ev.data.l[2]);
    if (!drop_.uri_list || (drop_.fetched && drop_.paths.empty())) {
      send_xdnd_finished(source, ev.window, 0);
      drop_ = {};
      return;
    }
    if (!drop_.fetched) {
      drop_.drop_pending = true;
      request_drop_data();
      return;
    }
    if (!drop_.entered) deliver_drag(ExternalDrag::Phase::Enter, Reply::Nothing);
    deliver_drag(ExternalDrag::Phase::Drop, Reply::ToDrop);
  }
}

void X11Backend::handle_drop_data(XSelectionEvent& ev) {
  std::vector<std::wstring> paths;
  if (ev.property != 0) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, ev.requestor, ev.property, 0, 1 << 24, True, AnyPropertyType,
                           &type, &format, &n, &after, &data) == Success && data) {
      for (const std::string& p : paths_from_uri_list(std::string(reinterpret_cast<char*>(data), n)))
        paths.push_back(from_utf8(p));
    }
    if (data) XFree(data);
  }
  if (!drop_.source) return;
  drop_.fetched = true;
  drop_.paths = paths;
  if (paths.empty() || surface_of(drop_.target) == kNoSurface) {
    // Nothing the program could take: refused.
    if (drop_.drop_pending) {
      send_xdnd_finished(drop_.source, drop_.target, 0);
      drop_ = {};
    } else {
      send_xdnd_status(drop_.source, drop_.target, 0);
    }
    return;
  }
  if (drop_.drop_pending) {
    deliver_drag(ExternalDrag::Phase::Enter, Reply::Nothing);
    deliver_drag(ExternalDrag::Phase::Drop, Reply::ToDrop);
  } else {
    deliver_drag(ExternalDrag::Phase::Enter, Reply::ToPosition);
  }
}

void X11Backend::handle_generic(XGenericEventCookie* cookie) {
  if (cookie->evtype == XI_HierarchyChanged) {
    enumerate_pens();
    return;
  }
  auto* de = static_cast<XIDeviceEvent*>(cookie->data);
  auto pen = pens_.find(de->sourceid);
  if (pen == pens_.end()) return;
  PenSample sample;
  sample.type = cookie->evtype == XI_ButtonPress     ? PenSample::Type::Press
                : cookie->evtype == XI_ButtonRelease ? PenSample::Type::Release
                                                     : PenSample::Type::Motion;
  sample.root_x = de->root_x;
  sample.root_y = de->root_y;
  sample.button = sample.type == PenSample::Type::Motion ? 0 : de->detail;
  sample.time = event_time(de->time);
  const double* values = de->valuators.values;
  for (int i = 0; i < de->valuators.mask_len * 8; ++i)
    if (XIMaskIsSet(de->valuators.mask, i)) sample.valuators[i] = *values++;
  for (const TabletEvent& e : translate_pen_sample(pen->second, pen_states_[de->sourceid], sample)) {
    if (events_) events_->on_tablet(e);
    delivered_ = true;
  }
}

void X11Backend::process(XEvent& ev) {
  if (ev.type == GenericEvent && ev.xcookie.extension == xi_opcode_) {
    if (XGetEventData(dpy_, &ev.xcookie)) {
      handle_generic(&ev.xcookie);
      XFreeEventData(dpy_, &ev.xcookie);
    }
    return;
  }
  if (ev.type == prox_in_type_ || ev.type == prox_out_type_) {
    auto* pe = reinterpret_cast<XProximityNotifyEvent*>(&ev);
    auto pen = pens_.find(static_cast<int>(pe->deviceid));
    if (pen == pens_.end()) return;
    PenSample sample;
    sample.type = ev.type == prox_in_type_ ? PenSample::Type::ProximityIn : PenSample::Type::ProximityOut;
    sample.root_x = pe->x_root;
    sample.root_y = pe->y_root;
    sample.time = event_time(pe->time);
    for (const TabletEvent& e : translate_pen_sample(pen->second, pen_states_[pen->first], sample)) {
      if (events_) events_->on_tablet(e);
      delivered_ = true;
    }
    return;
  }
  if (xrandr_event_ >= 0 && ev.type == xrandr_event_ + RRScreenChangeNotify) {
    XRRUpdateConfiguration(&ev);
    if (events_) events_->on_display_change();
    delivered_ = true;
    return;
  }
  if (xfixes_event_ >= 0 && ev.type == xfixes_event_ + XFixesSelectionNotify) {
    auto* fe = reinterpret_cast<XFixesSelectionNotifyEvent*>(&ev);
    if (fe->owner != helper_ && fe->owner != 0) clipboard_->fetch(fe->timestamp);
    return;
  }
  switch (ev.type) {
    case KeyPress:
    case KeyRelease:
      handle_key(ev.xkey);
      return;
    case ButtonPress:
    case ButtonRelease: {
      PointerEvent p;
      p.screen = POINT{ev.xbutton.x_root, ev.xbutton.y_root};
      p.modifiers = pointer_modifiers(ev.xbutton.state);
      p.time = event_time(ev.xbutton.time);
      unsigned int b = ev.xbutton.button;
      if (b == Button4 || b == Button5) {
        if (ev.type == ButtonRelease) return;
        p.type = PointerEvent::Type::Wheel;
        p.wheel_delta = b == Button4 ? 120 : -120;
      } else {
        p.type = ev.type == ButtonPress ? PointerEvent::Type::Down : PointerEvent::Type::Up;
        switch (b) {
          case Button1: p.button = PointerButton::Left; break;
          case Button2: p.button = PointerButton::Middle; break;
          case Button3: p.button = PointerButton::Right; break;
          case 8: p.button = PointerButton::X1; break;
          case 9: p.button = PointerButton::X2; break;
          default: return;  // horizontal scrolling has no message here
        }
      }
      if (events_) events_->on_pointer(p);
      delivered_ = true;
      return;
    }
    case MotionNotify: {
      PointerEvent p;
      p.type = PointerEvent::Type::Move;
      p.screen = POINT{ev.xmotion.x_root, ev.xmotion.y_root};
      p.modifiers = pointer_modifiers(ev.xmotion.state);
      p.time = event_time(ev.xmotion.time);
      if (events_) events_->on_pointer(p);
      delivered_ = true;
      return;
    }
    case LeaveNotify: {
      if (ev.xcrossing.mode != NotifyNormal) return;
      PointerEvent p;
      p.type = PointerEvent::Type::Leave;
      p.screen = POINT{ev.xcrossing.x_root, ev.xcrossing.y_root};
      p.time = event_time(ev.xcrossing.time);
      if (events_) events_->on_pointer(p);
      delivered_ = true;
      return;
    }
    case FocusIn:
    case FocusOut: {
      if (ev.xfocus.detail == NotifyPointer) return;
      if (ev.xfocus.mode == NotifyGrab || ev.xfocus.mode == NotifyUngrab) {
        // Keys pressed or let go while another client held the keyboard (a window manager moving
        // a window with Alt held) came to that client: the held modifiers are taken again once
        // it lets go, or the program would go on seeing Alt down.
        if (ev.type == FocusIn && ev.xfocus.mode == NotifyUngrab) deliver_held_modifiers();
        return;
      }
      SurfaceId id = surface_of(ev.xfocus.window);
      if (ev.type == FocusIn) deliver_held_modifiers();
      if (id != kNoSurface && events_) events_->on_focus(id, ev.type == FocusIn);
      delivered_ = true;
      return;
    }
    case Expose: {
      SurfaceId id = surface_of(ev.xexpose.window);
      Surface* s = find(id);
      if (!s) return;
      if (s->image && s->store.width > 0) {
        // We hold what was last presented: repaint it without bothering the core.
        put(*s, ev.xexpose.x, ev.xexpose.y,
            std::min(ev.xexpose.width, s->store.width - ev.xexpose.x),
            std::min(ev.xexpose.height, s->store.height - ev.xexpose.y));
        flush();
      } else if (events_) {
        events_->on_expose(id, RECT{ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width,
                                    ev.xexpose.y + ev.xexpose.height});
        delivered_ = true;
      }
      return;
    }
    case ConfigureNotify: {
      SurfaceId id = surface_of(ev.xconfigure.window);
      Surface* s = find(id);
      if (!s) return;
      // Older than our newest move, and so the echo of an earlier one (or a move that one undoes),
      // even when a long run of moves has pushed its rectangle out of the list.
      if (ev.xconfigure.serial < s->last_move_serial) return;
      int x = ev.xconfigure.x, y = ev.xconfigure.y;
      if (!ev.xconfigure.send_event && s->reparented) {
        // A reparenting window manager reports the position inside its frame.
        Window child;
        XTranslateCoordinates(dpy_, s->win, root_, 0, 0, &x, &y, &child);
      }
      RECT r{x, y, x + ev.xconfigure.width, y + ev.xconfigure.height};
      auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
      };
      // The echo of one of our own requests: it and every older one are answered; the window
      // is, or is about to be, where we last asked.
      const auto echo = std::find_if(s->requested.begin(), s->requested.end(), [&](const RECT& q) { return same(q, r); });
      if (echo != s->requested.end()) {
        s->requested.erase(s->requested.begin(), echo + 1);
        return;
      }
      s->requested.clear();
      if (same(r, s->desc.rect)) return;
      s->desc.rect = r;
      if (events_) events_->on_surface_moved(id, r);
      delivered_ = true;
      return;
    }
    case MapNotify: {
      // Mapped while we keep it off the screen: the desktop brought it back (a task bar click,
      // a window manager's deiconify).
      SurfaceId id = surface_of(ev.xmap.window);
      Surface* s = find(id);
      if (!s || s->visible || ev.xmap.serial < s->last_show_serial) return;
      s->visible = true;
      put_held_picture(*s);
      if (events_) events_->on_surface_shown(id, true);
      delivered_ = true;
      return;
    }
    case ReparentNotify:
      if (Surface* s = find(surface_of(ev.xreparent.window))) s->reparented = ev.xreparent.parent != root_;
      return;
    case ClientMessage:
      handle_client_message(ev.xclient);
      return;
    case SelectionRequest:
      if (ev.xselectionrequest.selection == xdnd_selection_) answer_drag_request(ev.xselectionrequest);
      else clipboard_->answer(ev.xselectionrequest);
      return;
    case SelectionClear:
      clipboard_->lost(ev.xselectionclear);
      return;
    case SelectionNotify:
      if (ev.xselection.selection == xdnd_selection_) {
        handle_drop_data(ev.xselection);
      } else if (auto data = clipboard_->received(ev.xselection)) {
        if (events_) events_->on_external_clipboard(*data);
        delivered_ = true;
      }
      return;
    case PropertyNotify:
      if (ev.xproperty.atom == wm_state_ && ev.xproperty.state == PropertyNewValue) {
        // The window manager iconified a window of ours that we show (its own minimise button).
        SurfaceId id = surface_of(ev.xproperty.window);
        Surface* s = find(id);
        if (s && s->visible && window_is_iconic(s->win)) {
          s->visible = false;
          if (events_) events_->on_surface_shown(id, false);
          delivered_ = true;
        }
      } else if (ev.xproperty.window == root_ && ev.xproperty.atom == net_workarea_) {
        if (events_) events_->on_display_change();
        delivered_ = true;
      } else if (auto data = clipboard_->property_changed(ev.xproperty)) {
        if (events_) events_->on_external_clipboard(*data);
        delivered_ = true;
      }
      return;
    default:
      return;
  }
}

void X11Backend::on_connection_lost(Display*, void* self) { static_cast<X11Backend*>(self)->lost_ = true; }

// Every top-level that belongs to no other is asked to close, as its close box would: the
// program's main window then quits the program.
void X11Backend::ask_to_quit_after_loss() {
  if (loss_told_ || !events_) return;
  loss_told_ = true;
  std::vector<SurfaceId> main_surfaces;
  for (const auto& [id, surface] : surfaces_)
    if (surface.desc.kind == SurfaceKind::Normal && surface.desc.owner == kNoSurface) main_surfaces.push_back(id);
  for (SurfaceId id : main_surfaces) events_->on_close_request(id);
  delivered_ = true;
}

void X11Backend::deliver_held_modifiers() {
  if (lost_) return;
  char keys[32] = {};
  XQueryKeymap(dpy_, keys);
  for (int code = 8; code < 256; ++code) {
    const bool held = (keys[code / 8] >> (code % 8)) & 1;
    const bool seen = keys_down_.count(static_cast<KeyCode>(code)) > 0;
    if (held == seen) continue;
    XKeyEvent ev{};
    ev.type = held ? KeyPress : KeyRelease;
    ev.display = dpy_;
    ev.window = root_;
    ev.root = root_;
    ev.keycode = static_cast<unsigned int>(code);
    if (!is_modifier(XLookupKeysym(&ev, 0))) continue;
    handle_key(ev);
  }
}

bool X11Backend::drain() {
  delivered_ = false;
  if (lost_) {
    ask_to_quit_after_loss();
    return delivered_;
  }
  // The key map is asked once the window core listens, so that a Shift held at start is seen
  // by the first look at the keys.
  if (!modifiers_checked_ && events_) {
    modifiers_checked_ = true;
    deliver_held_modifiers();
  }
  {
    // Looking at the queue flushes what is buffered, and answering a request writes.
    WriteStretch writing(*writes_);
    while (!lost_ && XPending(dpy_)) {
      XEvent ev;
      XNextEvent(dpy_, &ev);
      process(ev);
    }
  }
  if (lost_) ask_to_quit_after_loss();
  return delivered_;
}

void X11Backend::flush() { writes_->flush(dpy_); }

bool X11Backend::poll() {
  uint64_t v;
  bool woken = read(wake_fd_, &v, sizeof v) == sizeof v;
  return drain() || woken;
}

bool X11Backend::wait(uint64_t timeout_ms) {
  Clock& clock = Clock::instance();
  uint64_t limit = timeout_ms == kNoTimeout ? kNoDeadline : clock.now_ms() + timeout_ms;
  for (;;) {
    if (poll()) return true;
    flush();
    uint64_t now = clock.now_ms();
    if (limit != kNoDeadline && now >= limit) return false;
    int left = limit == kNoDeadline ? -1 : static_cast<int>(std::min<uint64_t>(limit - now, 1u << 30));
    // Once the connection is gone only a wake-up or the time can end the wait.
    pollfd fds[2] = {{wake_fd_, POLLIN, 0}, {ConnectionNumber(dpy_), POLLIN, 0}};
    int ready = ::poll(fds, lost_ ? 1 : 2, left);
    if (ready < 0 && errno != EINTR) return false;
    // A real display under virtual time: the time waited for passed, or the wait never ends.
    if (ready == 0 && clock.is_virtual() && left > 0) clock.advance(static_cast<uint64_t>(left));
  }
}

void X11Backend::wakeup() {
  uint64_t one = 1;
  (void)!write(wake_fd_, &one, sizeof one);
}

}  // namespace plat::x11
