// The program's own alert templates and numbered messages, for tests that check what the user is
// told: the main resource file stays open in the resource chain while the object lives (see
// MainResources: one the test already held open is left to its holder), the
// alerts to come take the answers queued here, and what they showed can be read back. An alert
// that comes without an answer fails the test (the layer's unattended modal wait throws; on a
// display, the kit's watch of unanswered_modals.cpp fails the test and ends the wait).
//
//   testkit::ProgramAlerts alerts({1});
//   ...
//   EXPECT_EQ(alerts.shown(), std::vector<int16_t>{136});
//   EXPECT_EQ(alerts.messages(), std::vector<int16_t>{606});
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/text/string_lists.h"
#include "main_resources.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tbx_window.h"

namespace testkit {

class ProgramAlerts {
 public:
  explicit ProgramAlerts(std::initializer_list<int16_t> answers = {}) {
    tbxtest_clear_answers();
    tbxtest_clear_shown_dialogs();
    answer(answers);
  }
  ~ProgramAlerts() {
    tbxtest_clear_answers();
    tbxtest_clear_shown_dialogs();
  }
  ProgramAlerts(const ProgramAlerts&) = delete;
  ProgramAlerts& operator=(const ProgramAlerts&) = delete;

  bool open() const { return resources_.open(); }
  // The alert template's items laid out as a dialog of their own in bounds, in front, so a test
  // can read or press them as the alert shows them; null when the template is missing.
  static TbxDialogPtr items_as_dialog(int16_t id, const ShortRect& bounds) {
    TbxHandle items = tbx_find_resource(fourcc("DITL"), id);
    if (!items || !*items) return nullptr;
    return tbx::make_dialog(bounds, 0, nullptr, false, 0, reinterpret_cast<const uint8_t*>(*items),
                            tbx_get_handle_size(items), kTbxInFront, id);
  }
  // The buttons the next alerts are answered with, in order.
  void answer(std::initializer_list<int16_t> items) {
    for (int16_t item : items) tbxtest_push_answer(item);
  }
  size_t unanswered() const { return tbxtest_pending_answers(); }
  void clear() { tbxtest_clear_shown_dialogs(); }

  // The alert templates shown, in order, whatever their style.
  std::vector<int16_t> shown() const {
    std::vector<int16_t> ids;
    for (const TbxShownDialog& d : tbxtest_shown_dialogs())
      if (is_alert(d)) ids.push_back(d.id);
    return ids;
  }
  // The modal dialogs (not alerts) shown, in order.
  std::vector<int16_t> dialogs() const {
    std::vector<int16_t> ids;
    for (const TbxShownDialog& d : tbxtest_shown_dialogs())
      if (d.kind == "dialog") ids.push_back(d.id);
    return ids;
  }
  // The numbered messages (string list 1) that the message alert showed, in order; 0 for a text
  // that is none of them.
  std::vector<int16_t> messages() const {
    std::vector<int16_t> numbers;
    for (const TbxShownDialog& d : tbxtest_shown_dialogs())
      if (is_alert(d) && d.id == kMessageAlertId) numbers.push_back(message_number(d.text));
    return numbers;
  }
  // The texts the message alert showed, in order, as the user read them.
  std::vector<std::string> message_texts() const {
    std::vector<std::string> texts;
    for (const TbxShownDialog& d : tbxtest_shown_dialogs())
      if (is_alert(d) && d.id == kMessageAlertId) texts.push_back(message_text(d.text));
    return texts;
  }

 private:
  // The layer names its alerts "alert", "alert2" and "alert3" by style.
  static bool is_alert(const TbxShownDialog& d) { return d.kind.rfind("alert", 0) == 0; }
  // The message alert shows its button, then the message.
  static std::string message_text(const std::string& shown) {
    const size_t line = shown.find('\n');
    return line == std::string::npos ? shown : shown.substr(line + 1);
  }
  static int16_t message_number(const std::string& shown) {
    const std::string text = message_text(shown);
    for (int16_t n = 1; n < kHighestMessage; ++n) {
      unsigned char item[256] = {};
      if (get_indexed_pstring(item, kErrorMessageList, n) && item[0] != 0 &&
          text == std::string(reinterpret_cast<const char*>(item + 1), item[0]))
        return n;
    }
    return 0;
  }
  static constexpr int16_t kHighestMessage = 2000;
  MainResources resources_;
};

}  // namespace testkit
