// The shared selector pop-up as start-up makes it, for a test's scope: a hidden window with the
// pop-up's handler record, put in the program's pop-up slot (the earlier one comes back after).
#pragma once

#include "app/frame/main_window_handlers.h"
#include "app/frame/startup.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace palettetest {

class SelectorPopupWindow {
 public:
  SelectorPopupWindow() {
    const ShortRect tiny{0, 0, 1, 1};
    window = tbx_new_window(&tiny, reinterpret_cast<const unsigned char*>("\0"), false, 1, kTbxInFront, false, 0);
    set_window_handlers_for_kind(&record_, kWindowKindPopup);
    record_.attach(&record_, window);
    saved_ = *active_popup_window_slot();
    *active_popup_window_slot() = window;
  }
  ~SelectorPopupWindow() {
    record_.forget(&record_);
    tbx_dispose_window(window);
    *active_popup_window_slot() = saved_;
  }
  SelectorPopupWindow(const SelectorPopupWindow&) = delete;
  SelectorPopupWindow& operator=(const SelectorPopupWindow&) = delete;

  TbxWindowRecord* window = nullptr;

 private:
  WindowHandlerRecord record_;
  TbxWindowRecord* saved_ = nullptr;
};

}  // namespace palettetest
