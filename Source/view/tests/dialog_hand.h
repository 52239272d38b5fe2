// A person in front of a program's modal dialog in the view tests: once the dialog with the
// expected number of items is in front, the steps queue their clicks and typing, and what the
// dialog showed at the start is noted. The dialog's own loop runs the timer that starts them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "desktop.h"
#include "input_script.h"
#include "tbx_dialog.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"

namespace viewtest {

using plat::test::ms;

using DialogStep = std::function<void(TbxDialogPtr, plat::test::InputScript&)>;

struct DialogHand {
  int16_t item_count = 0;
  std::vector<DialogStep> steps;
  bool started = false;
  std::vector<int16_t> text_items;   // whose texts are noted at the start
  std::vector<std::string> shown_texts;
  std::vector<int16_t> value_items;  // whose values are noted at the start
  std::vector<int16_t> values;
  plat::test::Desktop* desktop = nullptr;
};
inline DialogHand g_hand;

inline std::string item_text(TbxDialogPtr d, int16_t item) {
  unsigned char text[256] = {0};
  int16_t kind = 0;
  void* handle = nullptr;
  tbx_get_dialog_item(d, item, &kind, &handle, nullptr);
  if (handle) tbx_get_item_text(handle, text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

inline void CALLBACK watch_dialog(HWND, UINT, UINT_PTR, DWORD) {
  TbxWindowRecord* d = tbx_front_window();
  if (g_hand.started || !d || !tbx_is_dialog(d) || tbx_count_dialog_items(d) != g_hand.item_count) return;
  g_hand.started = true;
  g_hand.shown_texts.clear();
  for (int16_t item : g_hand.text_items) g_hand.shown_texts.push_back(item_text(d, item));
  g_hand.values.clear();
  for (int16_t item : g_hand.value_items) g_hand.values.push_back(tbx_get_dialog_item_value(d, item));
  plat::test::InputScript& input = g_hand.desktop->input();
  input.at(ms(0));
  for (auto& step : g_hand.steps) step(d, input);
}

inline DialogStep press_item(int16_t item) {
  return [item](TbxDialogPtr d, plat::test::InputScript& input) {
    ShortRect r{};
    tbx_get_dialog_item(d, item, nullptr, nullptr, &r);
    const POINT where{(r.left + r.right) / 2 + d->port.globalOriginH, (r.top + r.bottom) / 2 + d->port.globalOriginV};
    input.after(ms(30)).move_to(where).click();
  };
}

inline DialogStep type_text(const wchar_t* text) {
  return [text](TbxDialogPtr, plat::test::InputScript& input) { input.after(ms(30)).type(text); };
}

}  // namespace viewtest
