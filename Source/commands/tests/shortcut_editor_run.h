// The shortcut editor run by a test: the steps run one per tick of a thread timer, which the
// dialog's own event loop dispatches, and the dialog's items are read and clicked the way a
// person sees them on the headless desktop.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/dialog_services.h"
#include "commands/shortcut_editor.h"
#include "desktop.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_list_view.h"
#include "tbx_window.h"
#include "win32_user.h"

namespace commandstest {

class ShortcutEditorRun {
 public:
  explicit ShortcutEditorRun(plat::test::Desktop& desktop) : desktop_(desktop) {}

  // The page's result; every step must have been done.
  int16_t run(std::vector<std::function<bool()>> steps) {
    size_t next = 0;
    tick() = [&] {
      if (next < steps.size() && steps[next]()) ++next;
    };
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
      if (tick()) tick()();
    });
    const int16_t result = run_customize_keys_dialog();
    KillTimer(nullptr, timer);
    tick() = nullptr;
    EXPECT_EQ(next, steps.size()) << "steps done";
    return result;
  }

  static TbxWindowRecord* editor() { return tbx_front_window(); }
  static TbxControlHandle list() {
    for (TbxControlHandle c = tbx::first_control(editor()); c; c = c->nextControl)
      if (tbx_get_list_style(c) == kTbxListViewStyle) return c;
    return nullptr;
  }
  static TbxControlHandle button(int16_t item) {
    void* handle = nullptr;
    tbx_get_dialog_item(editor(), item, nullptr, &handle, nullptr);
    return static_cast<TbxControlHandle>(handle);
  }
  static bool active(int16_t item) { return button(item) && button(item)->contrlHilite != kTbxHiliteDimmed; }
  static std::string status() {
    void* handle = nullptr;
    tbx_get_dialog_item(editor(), 24, nullptr, &handle, nullptr);
    unsigned char text[256] = {};
    tbx_get_item_text(handle, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  void click_item(int16_t item) {
    ShortRect r{};
    tbx_get_dialog_item(editor(), item, nullptr, nullptr, &r);
    int16_t left = 0, top = 0;
    window_global_origin(editor(), &left, &top);
    desktop_.input().at(plat::test::ms(0)).move_to({left + (r.left + r.right) / 2, top + (r.top + r.bottom) / 2}).click();
  }
  void ctrl_key(UINT vk) { desktop_.input().at(plat::test::ms(0)).key_down(VK_CONTROL).key(vk).key_up(VK_CONTROL); }

 private:
  static std::function<void()>& tick() {
    static std::function<void()> f;
    return f;
  }
  plat::test::Desktop& desktop_;
};

}  // namespace commandstest
