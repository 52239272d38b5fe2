// The owners of the shared selector pop-up window (the window start-up makes once): whichever
// owns it now is named by the pop-up's reference slot, and the pop-up's updates, presses and
// activations reach it. A deactivated pop-up hides itself.
#pragma once

#include <cstdint>

struct TbxEventRecord;
struct TbxWindowRecord;
struct WindowHandlerRecord;

class CSelectorWindow {
 public:
  CSelectorWindow() = default;
  // The pop-up no longer names the object.
  virtual ~CSelectorWindow();
  CSelectorWindow(const CSelectorWindow&) = delete;
  CSelectorWindow& operator=(const CSelectorWindow&) = delete;

  virtual void Draw() = 0;
  virtual void MouseDown(const TbxEventRecord* event) = 0;
  // 1 when the key was taken.
  virtual int16_t KeyDown(const TbxEventRecord* event) = 0;
  virtual void Idle(const TbxEventRecord*) {}
  virtual void Activate(const TbxEventRecord*) {}
};

// The shared pop-up and its handler record; null before start-up made them.
TbxWindowRecord* selector_popup_window();
WindowHandlerRecord* selector_popup_handlers();
// The owner the pop-up's reference slot names, or null.
CSelectorWindow* selector_popup_owner();
// The owner takes the pop-up: the slot names it and the pop-up's events go to it.
void take_selector_popup(CSelectorWindow* owner);
// While the pop-up is up, a press anywhere outside it hides it (the owner learns of it from the
// deactivation that follows, or at its next opening).
void close_selector_popup_on_press_outside();
void stop_closing_selector_popup_on_press_outside();
