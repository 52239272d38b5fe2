/*
 * Turns chained pointer, key, drag and tablet actions into events scheduled on the headless
 * backend. Each event is stamped with the script's current time and takes effect when the
 * desktop's loop reaches it, not during the call. Time moves only through at and after, or calls
 * that use after, so consecutive actions otherwise share one time. The pointer position, held
 * buttons, Shift and Control are remembered between calls and copied into later pointer and drag
 * events, so the order of calls matters.
 */
#include "input_script.h"

#include <cmath>

#include "clock.h"
#include "input_codes.h"
#include "user_session.h"
#include "win32_user.h"

namespace plat::test {

namespace {

PointerButton to_backend(Button b) {
  switch (b) {
    case Button::Left: return PointerButton::Left;
    case Button::Right: return PointerButton::Right;
    case Button::Middle: return PointerButton::Middle;
    case Button::X1: return PointerButton::X1;
    case Button::X2: return PointerButton::X2;
  }
  return PointerButton::None;
}

uint32_t button_bit(Button b) {
  switch (b) {
    case Button::Left: return mk::LButton;
    case Button::Right: return mk::RButton;
    case Button::Middle: return mk::MButton;
    case Button::X1: return mk::XButton1;
    case Button::X2: return mk::XButton2;
  }
  return 0;
}

}  // namespace

// Desktop installs its backend and sets the virtual clock before it builds its script, so the time
// read here is already the virtual one.
InputScript::InputScript(headless::HeadlessBackend& backend)
    : backend_(backend), time_(Clock::instance().now_ms()) {}

InputScript& InputScript::at(ms t) {
  // Counted from the clock's present time, not from the script's: with the clock at 1000,
  // at(ms(50)) gives 1050, and a following after(ms(20)) gives 1070.
  time_ = Clock::instance().now_ms() + static_cast<uint64_t>(t.count());
  return *this;
}

InputScript& InputScript::after(ms dt) {
  time_ += static_cast<uint64_t>(dt.count());
  return *this;
}

uint32_t InputScript::modifiers() const {
  return buttons_ | (shift_ ? mk::Shift : 0) | (control_ ? mk::Control : 0);
}

void InputScript::pointer_event(PointerEvent::Type type, PointerButton button, int wheel) {
  PointerEvent e;
  e.type = type;
  e.screen = pos_;
  e.button = button;
  e.wheel_delta = wheel;
  e.modifiers = modifiers();
  backend_.schedule(time_, e);
}

InputScript& InputScript::move_to(POINT screen) {
  pos_ = screen;
  pointer_event(PointerEvent::Type::Move, PointerButton::None);
  return *this;
}

InputScript& InputScript::move_to(HWND hwnd, POINT client) {
  // Converted when the script is written, so a window that moves before the event is delivered
  // does not take the target with it.
  ClientToScreen(hwnd, &client);
  return move_to(client);
}

InputScript& InputScript::move_by(POINT delta) {
  return move_to(POINT{pos_.x + delta.x, pos_.y + delta.y});
}

InputScript& InputScript::press(Button b) {
  // Set before the event is made, so a Down event carries its own button in the modifiers; release
  // clears the bit first, so an Up event does not.
  buttons_ |= button_bit(b);
  pointer_event(PointerEvent::Type::Down, to_backend(b));
  return *this;
}

InputScript& InputScript::release(Button b) {
  buttons_ &= ~button_bit(b);
  pointer_event(PointerEvent::Type::Up, to_backend(b));
  return *this;
}

InputScript& InputScript::click(Button b) { return press(b).release(b); }

// Moves the pointer only; the caller presses and releases the button around it. Each position is
// worked out from the start, so rounding errors do not add up: 10 pixels in 4 steps land at 3, 5,
// 8 and 10.
InputScript& InputScript::drag_by(POINT delta, int steps, ms every) {
  POINT start = pos_;
  if (steps < 1) steps = 1;
  for (int i = 1; i <= steps; ++i) {
    after(every);
    // Rounded so that the last step lands exactly on start + delta.
    move_to(POINT{start.x + static_cast<LONG>(std::lround(double(delta.x) * i / steps)),
                  start.y + static_cast<LONG>(std::lround(double(delta.y) * i / steps))});
  }
  return *this;
}

InputScript& InputScript::wheel(int delta) {
  pointer_event(PointerEvent::Type::Wheel, PointerButton::None, delta);
  return *this;
}

InputScript& InputScript::key_down(UINT vk, wchar_t ch) {
  // The flag stays set until the matching key_up, so pointer and drag events scheduled in between
  // carry the modifier.
  if (vk == vk::Shift || vk == vk::LShift || vk == vk::RShift) shift_ = true;
  if (vk == vk::Control || vk == vk::LControl || vk == vk::RControl) control_ = true;
  KeyEvent k;
  k.down = true;
  k.vk = vk;
  k.ch = ch;
  backend_.schedule(time_, k);
  return *this;
}

InputScript& InputScript::key_up(UINT vk) {
  if (vk == vk::Shift || vk == vk::LShift || vk == vk::RShift) shift_ = false;
  if (vk == vk::Control || vk == vk::LControl || vk == vk::RControl) control_ = false;
  KeyEvent k;
  k.down = false;
  k.vk = vk;
  backend_.schedule(time_, k);
  return *this;
}

InputScript& InputScript::key(UINT vk, wchar_t ch) { return key_down(vk, ch).key_up(vk); }

// Each phase repeats the paths and effects stored by drag_files_in, so a drag has to begin with
// that call.
void InputScript::drag_event(ExternalDrag::Phase phase) {
  ExternalDrag d;
  d.phase = phase;
  d.screen = pos_;
  d.paths = drag_paths_;
  d.effects = drag_effects_;
  d.key_state = modifiers();
  backend_.schedule(time_, d);
}

InputScript& InputScript::drag_files_in(const std::vector<std::wstring>& paths, uint32_t effects) {
  drag_paths_ = paths;
  drag_effects_ = effects;
  drag_event(ExternalDrag::Phase::Enter);
  return *this;
}

InputScript& InputScript::drag_files_to(POINT screen, int steps, ms every) {
  POINT start = pos_;
  if (steps < 1) steps = 1;
  for (int i = 1; i <= steps; ++i) {
    after(every);
    // pos_ is set directly because move_to would schedule an ordinary pointer move beside the drag
    // event.
    pos_ = POINT{start.x + static_cast<LONG>(std::lround(double(screen.x - start.x) * i / steps)),
                 start.y + static_cast<LONG>(std::lround(double(screen.y - start.y) * i / steps))};
    drag_event(ExternalDrag::Phase::Over);
  }
  return *this;
}

InputScript& InputScript::drop_files() {
  drag_event(ExternalDrag::Phase::Drop);
  return *this;
}

InputScript& InputScript::drag_files_away() {
  drag_event(ExternalDrag::Phase::Leave);
  return *this;
}

// A character outside the ranges tested here is sent with key code 0 and its character alone. The
// events of the whole text share one time.
InputScript& InputScript::type(const std::wstring& text) {
  for (wchar_t c : text) {
    UINT vk = 0;
    // Both cases of a letter use the code of the capital; ch tells them apart.
    if (c >= L'a' && c <= L'z') vk = 'A' + (c - L'a');
    if (c >= L'A' && c <= L'Z') vk = c;
    if (c >= L'0' && c <= L'9') vk = c;
    if (c == L' ') vk = vk::Space;
    // A line feed is sent as a carriage return, so "\r\n" in the text presses Return twice.
    if (c == L'\r' || c == L'\n') vk = vk::Return, c = L'\r';
    if (c == L'\t') vk = vk::Tab;
    bool shifted = c >= L'A' && c <= L'Z';
    if (shifted) key_down(vk::Shift);
    key(vk, c);
    if (shifted) key_up(vk::Shift);
  }
  return *this;
}

InputScript& InputScript::tablet_stroke(const PenStroke& stroke) {
  if (stroke.points.empty()) return *this;
  // An axis counts as present when the stroke says so or when some point has a non-zero value on
  // it. This is settled before the first event, so the proximity events and packets of a stroke
  // agree.
  bool has_wheel = stroke.wheel_axis, has_rotation = stroke.rotation_axis;
  for (const PenPoint& p : stroke.points) {
    has_wheel = has_wheel || p.wheel != 0;
    has_rotation = has_rotation || p.rotation != 0;
  }
  auto event = [&](TabletEvent::Type type, const PenPoint& p) {
    TabletEvent e;
    e.type = type;
    e.x = p.x;
    e.y = p.y;
    e.pressure = type == TabletEvent::Type::Packet ? p.pressure : 0;
    e.tilt_x = p.tilt_x;
    e.tilt_y = p.tilt_y;
    e.bearing = p.bearing;
    e.wheel = p.wheel;
    e.rotation = p.rotation;
    e.has_tilt = stroke.tilt_axes;
    e.has_wheel = has_wheel;
    e.has_rotation = has_rotation;
    e.kind = stroke.kind;
    e.buttons = type == TabletEvent::Type::Packet && p.pressure > 0 ? 1 : 0;
    backend_.schedule(time_, e);
  };
  auto pixel = [](const PenPoint& p) {
    // floor and not a plain cast, which rounds towards zero: -0.5 belongs to pixel -1, not 0.
    return POINT{static_cast<LONG>(std::floor(p.x)), static_cast<LONG>(std::floor(p.y))};
  };
  event(TabletEvent::Type::ProximityIn, stroke.points.front());
  bool down = false;
  for (size_t i = 0; i < stroke.points.size(); ++i) {
    const PenPoint& p = stroke.points[i];
    // The first packet shares its time with the proximity event, so a stroke of n points takes n -
    // 1 intervals.
    if (i > 0) after(stroke.every);
    event(TabletEvent::Type::Packet, p);
    if (!stroke.with_pointer) continue;
    // The pointer moves before the button changes, so the press lands where the pen is. Pressures
    // 0, 0.5, 0.5, 0 press at the second point and release at the fourth.
    move_to(pixel(p));
    if (!down && p.pressure > 0) {
      press(Button::Left);
      down = true;
    } else if (down && p.pressure <= 0) {
      release(Button::Left);
      down = false;
    }
  }
  // A stroke may end with pressure still on; without this release the left button would stay in
  // the modifiers of later events.
  if (down) release(Button::Left);
  event(TabletEvent::Type::ProximityOut, stroke.points.back());
  return *this;
}

InputScript& InputScript::tablet_stroke(const std::vector<PenPoint>& points) {
  return tablet_stroke(PenStroke{points});
}

InputScript& InputScript::switch_to_other_program() {
  backend_.schedule(time_, headless::FocusChange{kNoSurface, false});
  return *this;
}

InputScript& InputScript::switch_back(HWND hwnd) {
  // The surface is looked up now and not at the event's time, so the window must already exist
  // when the script is written.
  backend_.schedule(time_, headless::FocusChange{plat::surface_of_window(hwnd), true});
  return *this;
}

}  // namespace plat::test
