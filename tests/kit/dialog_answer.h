// Answers the next dialog with a known number of items by clicking items in turn, from a timer
// that fires inside the modal loop of the command row being run. One answer at a time.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "desktop.h"
#include "input_script.h"
#include "tbx_dialog.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"

namespace testkit {

class DialogAnswer {
 public:
  DialogAnswer(plat::test::Desktop& desktop, int16_t item_count) : desktop_(desktop), item_count_(item_count) {
    current() = this;
    timer_ = SetTimer(nullptr, 0, 5, tick);
  }
  ~DialogAnswer() {
    KillTimer(nullptr, timer_);
    current() = nullptr;
  }
  DialogAnswer(const DialogAnswer&) = delete;
  DialogAnswer& operator=(const DialogAnswer&) = delete;
  // The items the next such dialog gets clicked, in order.
  void clicks(std::vector<int16_t> items) {
    std::vector<Step> steps;
    for (int16_t item : items) steps.push_back(Step{item, {}});
    answer(std::move(steps));
  }
  // An item clicked, then the text typed (into the field that has the focus then).
  struct Step {
    int16_t item;
    std::wstring text;
    // Where in the item: its centre, or this far from its top-left corner when set.
    POINT offset{-1, -1};
    // Pressed there and let go over the centre of this item instead of clicked.
    int16_t drop_on = 0;
    // A key pressed after the rest of the step (with the character it makes); with item 0 the
    // key alone, nothing clicked.
    UINT key = 0;
    wchar_t key_char = 0;
  };
  // The keys pressed in turn, nothing clicked.
  void keys(std::vector<std::pair<UINT, wchar_t>> pressed) {
    std::vector<Step> steps;
    for (const auto& [vk, ch] : pressed) steps.push_back(Step{0, {}, {-1, -1}, 0, vk, ch});
    answer(std::move(steps));
  }
  void answer(std::vector<Step> steps) {
    steps_ = std::move(steps);
    seen_ = false;
  }
  bool seen() const { return seen_; }

 private:
  static DialogAnswer*& current() {
    static DialogAnswer* answer = nullptr;
    return answer;
  }
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    DialogAnswer* a = current();
    TbxWindowRecord* d = tbx_front_window();
    if (!a || a->seen_ || !d || !tbx_is_dialog(d) || tbx_count_dialog_items(d) != a->item_count_) return;
    a->seen_ = true;
    auto& input = a->desktop_.input().at(plat::test::ms(0));
    for (const Step& step : a->steps_) {
      if (step.item == 0) {
        input.after(plat::test::ms(60)).key(step.key, step.key_char);
        continue;
      }
      ShortRect r{};
      tbx_get_dialog_item(d, step.item, nullptr, nullptr, &r);
      const POINT at = step.offset.x >= 0
                           ? POINT{r.left + step.offset.x + d->port.globalOriginH, r.top + step.offset.y + d->port.globalOriginV}
                           : POINT{(r.left + r.right) / 2 + d->port.globalOriginH, (r.top + r.bottom) / 2 + d->port.globalOriginV};
      if (step.drop_on) {
        ShortRect to{};
        tbx_get_dialog_item(d, step.drop_on, nullptr, nullptr, &to);
        const POINT end{(to.left + to.right) / 2 + d->port.globalOriginH, (to.top + to.bottom) / 2 + d->port.globalOriginV};
        input.after(plat::test::ms(60))
            .move_to(at)
            .press(plat::test::Button::Left)
            .drag_by(POINT{end.x - at.x, end.y - at.y}, 6, plat::test::ms(16))
            .release(plat::test::Button::Left);
      } else {
        input.after(plat::test::ms(60)).move_to(at).click();
      }
      if (!step.text.empty()) input.after(plat::test::ms(60)).type(step.text);
      if (step.key) input.after(plat::test::ms(60)).key(step.key, step.key_char);
    }
  }

  plat::test::Desktop& desktop_;
  int16_t item_count_;
  UINT_PTR timer_ = 0;
  std::vector<Step> steps_;
  bool seen_ = false;
};

}  // namespace testkit
