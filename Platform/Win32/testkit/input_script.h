// Building input scripts for the headless desktop: pointer, keys and pen strokes, each placed at
// a time on a cursor that moves on as the script is written.
//
//   d.input().at(ms(0)).move_to({10, 10}).press(Button::Left)
//            .drag_by({60, 0}, 6, ms(16)).release(Button::Left);
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "headless/headless_backend.h"

namespace plat::test {

using ms = std::chrono::milliseconds;

enum class Button { Left, Right, Middle, X1, X2 };

// One sample of a pen stroke, in screen coordinates.
struct PenPoint {
  double x = 0, y = 0;
  double pressure = 0.5;
  double tilt_x = 0, tilt_y = 0;
  double bearing = 0;
  double wheel = 0;
  double rotation = 0;
};

struct PenStroke {
  std::vector<PenPoint> points;
  PenKind kind = PenKind::Pen;
  ms every{5};          // between samples
  bool with_pointer = true;  // the pen also drives the mouse, as on a real desktop
  // The pen's optional axes. A stroke that gives a point a wheel or rotation value has that axis
  // even when these are false.
  bool tilt_axes = true;
  bool wheel_axis = false;
  bool rotation_axis = false;
};

class InputScript {
 public:
  explicit InputScript(headless::HeadlessBackend& backend);

  // Where the next event goes in time: `t` after the moment of the call, or `dt` after the
  // script's current time.
  InputScript& at(ms t);
  InputScript& after(ms dt);
  uint64_t time() const { return time_; }

  InputScript& move_to(POINT screen);
  // To a point of a window's client area.
  InputScript& move_to(HWND hwnd, POINT client);
  InputScript& move_by(POINT delta);
  InputScript& press(Button b);
  InputScript& release(Button b);
  InputScript& click(Button b = Button::Left);
  // Moves by delta in `steps` equal moves, `every` apart.
  InputScript& drag_by(POINT delta, int steps, ms every);
  InputScript& wheel(int delta);

  // Key down and up (with the character the key makes, if any, as KeyEvent::ch on the down).
  InputScript& key(UINT vk, wchar_t ch = 0);
  InputScript& key_down(UINT vk, wchar_t ch = 0);
  InputScript& key_up(UINT vk);
  // Each character as a key press: letters and digits on their keys, others as characters only.
  InputScript& type(const std::wstring& text);

  // Proximity in, the samples `every` apart, proximity out.
  InputScript& tablet_stroke(const PenStroke& stroke);
  InputScript& tablet_stroke(const std::vector<PenPoint>& points);

  // A drag of files from another program: it comes in at the cursor's place, moves, and is
  // dropped or taken away again. effects: the DROPEFFECT bits the other program allows.
  InputScript& drag_files_in(const std::vector<std::wstring>& paths, uint32_t effects = 1);
  InputScript& drag_files_to(POINT screen, int steps = 1, ms every = ms(16));
  InputScript& drop_files();
  InputScript& drag_files_away();

  // Another program becomes the active one (the program's windows lose the focus), and the
  // program's window is activated again.
  InputScript& switch_to_other_program();
  InputScript& switch_back(HWND hwnd);

  POINT pointer() const { return pos_; }

 private:
  void pointer_event(PointerEvent::Type type, PointerButton button, int wheel = 0);
  void drag_event(ExternalDrag::Phase phase);
  uint32_t modifiers() const;

  headless::HeadlessBackend& backend_;
  uint64_t time_;
  POINT pos_{};
  uint32_t buttons_ = 0;  // MK_ bits of the buttons held
  bool shift_ = false, control_ = false;
  std::vector<std::wstring> drag_paths_;
  uint32_t drag_effects_ = 1;
};

}  // namespace plat::test
