#include "content/library_prompts.h"

#include <cstdio>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/text/string_lists.h"
#include "tbx_alert.h"
#include "tbx_text.h"

namespace {

constexpr int16_t kFrameTextList = 400;
constexpr int16_t kPromptTextBase = 300;

}  // namespace

bool confirm_library_action(int16_t kind, const unsigned char* text, int16_t) {
  unsigned char format[256] = {};
  get_indexed_pstring(format, kFrameTextList, static_cast<int16_t>(kPromptTextBase + kind));
  std::string message(reinterpret_cast<const char*>(format + 1), format[0]);
  const std::string name = text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
  const size_t at = message.find("%s");
  if (at != std::string::npos) message.replace(at, 2, name);
  unsigned char shown[256];
  tbx_cstr_to_pstr(message.substr(0, 255).c_str(), shown);
  tbx_set_alert_params(shown, nullptr, nullptr, nullptr);
  return show_alert(kConfirmAlertId) == 1;
}
