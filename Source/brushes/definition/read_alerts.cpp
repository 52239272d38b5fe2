/*
 * Both alert texts come from string lists; the location format is filled in with the label, line
 * and column, and the two results are turned into length-prefixed strings and set as parameters
 * before the alert is shown. The format is walked by hand, each conversion being matched to an
 * argument not yet used.
 */
#include "brushes/definition/read_alerts.h"

#include "app/dialogs/alerts.h"
#include "app/text/string_lists.h"
#include "tbx_alert.h"
#include "tbx_text.h"

namespace {

std::string list_item(int16_t list, int16_t index) {
  // Byte 0 is the length, so 256 bytes fit the longest text of 255.
  unsigned char item[256];
  get_indexed_pstring(item, list, index);
  return std::string(reinterpret_cast<const char*>(item + 1), item[0]);
}

}  // namespace

std::string format_read_location(const std::string& format, const char* label, int64_t line, int64_t column) {
  std::string out;
  const int64_t numbers[2] = {line, column};
  size_t next_number = 0;
  bool label_used = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    size_t j = i + 1;
    if (format[j] == '%') {
      out += '%';
      i = j;
      continue;
    }
    while (j < format.size() && format[j] == 'l') ++j;
    const char conversion = j < format.size() ? format[j] : '\0';
    // A second %s, or an s with an 'l' before it, falls through to the literal copy.
    if (conversion == 's' && !label_used && j == i + 1) {
      out += label;
      label_used = true;
      i = j;
    } else if ((conversion == 'd' || conversion == 'i' || conversion == 'u') && next_number < 2) {
      out += std::to_string(numbers[next_number++]);
      i = j;
    } else {
      // Just the percent sign is copied and i stays put, so the loop copies what follows: "%5d"
      // comes out unchanged and uses up no number.
      out += '%';
    }
  }
  return out;
}

void show_read_alert(int16_t location_list, const char* label, int64_t line, int64_t column,
                     int16_t message_list, int16_t message_index) {
  const std::string location = format_read_location(list_item(location_list, 1), label, line, column);
  const std::string message = list_item(message_list, message_index);
  unsigned char location_text[256];
  unsigned char message_text[256];
  tbx_cstr_to_pstr(location.c_str(), location_text);
  tbx_cstr_to_pstr(message.c_str(), message_text);
  tbx_set_alert_params(location_text, message_text, nullptr, nullptr);
  show_alert(kBrushReadAlert);
}
