/*
 * Turns a failure code into a beep or an alert. report_artwork_error filters out the codes that
 * need no text, artwork_error_message picks a message from the string list and puts the code into
 * it, and place_artwork_alert moves the alert's template before the alert is run from it. Strings
 * carry their length in the first byte, which caps them at 255 characters.
 */
#include "plugins/file_format/artwork_alerts.h"

#include <cstring>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/text/string_lists.h"
#include "app/text/text_conversions.h"
#include "plugins/file_format/artwork_about.h"
#include "plugins/plugin_selectors.h"
#include "tbx_alert.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "tbx_text.h"

namespace FileFormatAI {

namespace {

constexpr int32_t kStopCode = static_cast<int32_t>(0x53544F50);  // 'STOP'
constexpr int16_t kShortBeep = 1;
constexpr int16_t kNotImplementedBeep = 3;
constexpr uint32_t kAlertType = 0x414C5254;  // 'ALRT'
constexpr int32_t kRectBytes = static_cast<int32_t>(sizeof(ShortRect));  // the template opens with its rectangle

std::string text_of(const unsigned char* p) {
  std::string text;
  return pstring_to_string(text, p);
}

// A pair's code text: a decimal number when it starts with a digit or "-", else four characters.
int32_t code_of(const unsigned char* text) {
  if (text[0] == 0) return 0;
  const char first = static_cast<char>(text[1]);
  if ((first >= '0' && first <= '9') || first == '-') {
    int32_t number = 0;
    tbx_pstr_to_number(text, &number);
    return number;
  }
  uint32_t code = 0;
  // Short texts are padded with spaces: "AB" becomes 0x41422020.
  for (int i = 1; i <= 4; ++i) code = (code << 8) | (i <= text[0] ? text[i] : ' ');
  return static_cast<int32_t>(code);
}

}  // namespace

void artwork_error_code_text(int32_t code, unsigned char* out) {
  const uint32_t high = static_cast<uint32_t>(code) >> 16;
  // Codes from -65536 to 65535 have a high half of 0 or 0xFFFF and are shown as numbers, such as
  // "-108"; 0x53544F50 comes out as "STOP".
  if (high == 0 || high == 0xFFFF) {
    tbx_number_to_pstr(code, out);
    return;
  }
  out[0] = 4;
  for (int i = 0; i < 4; ++i) out[1 + i] = static_cast<unsigned char>(static_cast<uint32_t>(code) >> (24 - 8 * i));
}

bool artwork_error_message(int32_t code, unsigned char* out) {
  unsigned char code_text[256], message[256];
  std::string chosen;
  bool any = false;
  // Codes stand at odd positions and messages right after them. Each round overwrites the choice,
  // so running off the list leaves the last pair's message.
  for (int16_t index = 1; get_indexed_pstring(code_text, kArtworkErrorList, index) &&
                          get_indexed_pstring(message, kArtworkErrorList, static_cast<int16_t>(index + 1));
       index += 2) {
    any = true;
    chosen = text_of(message);
    if (code_of(code_text) == code) break;
  }
  if (!any) return false;
  unsigned char shown[256];
  artwork_error_code_text(code, shown);
  const std::string code_shown = text_of(shown);
  // The search resumes behind the inserted text, so a code text that itself holds "^0" is not
  // replaced again.
  for (size_t at = chosen.find("^0"); at != std::string::npos; at = chosen.find("^0", at + code_shown.size()))
    chosen.replace(at, 2, code_shown);
  if (chosen.size() > 255) chosen.resize(255);
  out[0] = static_cast<unsigned char>(chosen.size());
  std::memcpy(out + 1, chosen.data(), chosen.size());
  return true;
}

bool place_artwork_alert(int16_t alert_id) {
  TbxHandle alert_template = tbx_find_resource(kAlertType, alert_id);
  if (!alert_template || !*alert_template || tbx_get_handle_size(alert_template) < kRectBytes) return false;
  ShortRect bounds;
  std::memcpy(&bounds, *alert_template, sizeof bounds);
  // Going back to the origin first makes repeated calls land on the same place instead of adding
  // up.
  tbx_offset_rect(&bounds, static_cast<int16_t>(-bounds.left), static_cast<int16_t>(-bounds.top));
  const ShortPoint at = artwork_box_position(bounds);
  tbx_offset_rect(&bounds, at.h, at.v);
  std::memcpy(*alert_template, &bounds, sizeof bounds);
  return true;
}

void report_artwork_error(int32_t code) {
  if (code == 0 || code == kStopCode) return;
  if (code == kPluginErrorNotImplemented) {
    tbx_beep(kNotImplementedBeep);
    return;
  }
  unsigned char message[256];
  if (!artwork_error_message(code, message)) {
    tbx_beep(kShortBeep);
    return;
  }
  tbx_set_alert_params(message, nullptr, nullptr, nullptr);
  // A failed placement skips the alert, and either failure ends in a beep.
  if (!place_artwork_alert(kArtworkErrorAlert) || run_modal_alert(tbx_run_alert, kArtworkErrorAlert, nullptr) < 0)
    tbx_beep(kShortBeep);
}

}  // namespace FileFormatAI
