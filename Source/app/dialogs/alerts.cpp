/*
 * Shows messages in modal alerts, or writes them to a log file while the logged flag is set. Texts
 * from string lists, plug-in codes or callers are composed into 256-byte length-prefixed buffers,
 * then handed to the layer as alert parameters just before a template is run. Most message
 * routines share template 6 and go through numbered_alert, which finds, locks and centres the
 * template. The boxes run here end up in run_modal_alert, and run_alert gives them the Escape
 * filter. The flag is tested separately on several paths, so what is logged and what is returned
 * differ between them.
 */
#include "app/dialogs/alerts.h"

#include <cstdio>
#include <cstring>

#include "app/dialogs/message_boxes.h"
#include "app/files/resource_files.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/screen_geometry.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "app/text/text_conversions.h"
#include "branding/splash_screen.h"
#include "commands/menu_state.h"
#include "palettes/palette_help_tags.h"
#include "QZCharset.h"
#include "tbx_alert.h"
#include "tbx_control.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "TbxEventRecord.h"
#include "win32_strings.h"
#include "win32_user.h"

TQZStringUTF8 alert_log_path;

namespace {

constexpr uint32_t kAlertTemplateType = fourcc("ALRT");
constexpr int16_t kPushButtonItem = 4;
constexpr int16_t kDisabledItemBit = 0x80;
constexpr int16_t kPressedPart = 10;
constexpr int32_t kEscapePressTicks = 8;
constexpr int kMaxTextBytes = 255;

uint8_t g_alerts_logged = 0;

using LayerAlert = TbxAlertCall;

int16_t run_alert(LayerAlert layer_call, int16_t alert_id) {
  return run_modal_alert(layer_call, alert_id, alert_escape_filter);
}

// A C text as a PStr255: cut at 255 bytes, never inside a double-byte character.
void pstring_from_text(const char* text, unsigned char* out) {
  size_t length = text ? std::strlen(text) : 0;
  size_t n = length < kMaxTextBytes ? length : kMaxTextBytes;
  // Only a cut text needs the walk, and it must start at the beginning, since a byte alone does
  // not tell whether it is the second half of a character. With 254 single bytes followed by a
  // double-byte character, i stops at 254 because 254 + 2 exceeds 255, and n becomes 254.
  if (length > kMaxTextBytes && QZIsJapanSystem()) {
    size_t i = 0;
    while (i < n) {
      size_t step = qz::is_double_byte_lead(static_cast<uint8_t>(text[i])) ? 2 : 1;
      if (i + step > n) break;
      i += step;
    }
    n = i;
  }
  out[0] = static_cast<unsigned char>(n);
  if (n) std::memcpy(out + 1, text, n);
}

// The message texts come from resource files and string tables that users can replace, so
// they are never handed to printf as formats: only the conversions the texts are meant to
// hold are filled in ("%c" in order from the arguments, "%s" with the one text, "%%"), and
// anything else stays as written.
std::string fill_format(const std::string& pattern, const char* chars, size_t char_count, const char* text) {
  std::string out;
  size_t next_char = 0;
  bool text_used = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      out += pattern[i];
      continue;
    }
    char conversion = pattern[i + 1];
    if (conversion == 'c' && next_char < char_count) {
      out += chars[next_char++];
      ++i;
    } else if (conversion == 's' && text && !text_used) {
      out += text;
      text_used = true;
      ++i;
    } else if (conversion == '%') {
      out += '%';
      ++i;
    } else {
      // Only the percent sign is written and i stays on it, so the next turn copies the letter
      // after it as an ordinary character.
      out += '%';
    }
  }
  return out;
}

std::string text_of(const unsigned char* pstr) {
  return std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]);
}

// Item of a numbered string list.
void list_text(int16_t list, int16_t item, unsigned char* out) { get_indexed_pstring(out, list, item); }

void set_message_text(const unsigned char* text) { tbx_set_alert_params(text, nullptr, nullptr, nullptr); }

// The layer hands the template over in memory order; the bounds rectangle comes first.
void centre_on_monitor(TbxHandle alert_template) {
  ShortRect monitor = main_monitor_rect(get_screen_geometry());
  auto* bounds = reinterpret_cast<ShortRect*>(*alert_template);
  // The size is taken before left and top are overwritten, and right and bottom are rebuilt from
  // it. On a monitor from 0 to 1920, a template from 100 to 500 is 400 wide and lands at 760 to
  // 1160.
  int16_t width = static_cast<int16_t>(bounds->right - bounds->left);
  int16_t height = static_cast<int16_t>(bounds->bottom - bounds->top);
  bounds->left = static_cast<int16_t>(monitor.left + static_cast<int16_t>((monitor.right - monitor.left) - width) / 2);
  bounds->top = static_cast<int16_t>(monitor.top + static_cast<int16_t>((monitor.bottom - monitor.top) - height) / 2);
  bounds->right = static_cast<int16_t>(bounds->left + width);
  bounds->bottom = static_cast<int16_t>(bounds->top + height);
}

// plain_style only decides what a missing template does: true beeps and gives up, false reports
// the number in the log or in the message alert. Both return kMissingAlertResult.
int16_t numbered_alert(int16_t alert_id, LayerAlert layer_call, bool plain_style) {
  TbxHandle alert_template = tbx_find_resource(kAlertTemplateType, alert_id);
  if (!alert_template || !*alert_template) {
    if (plain_style) {
      tbx_beep(1);
      return kMissingAlertResult;
    }
    char missing[64];
    std::snprintf(missing, sizeof missing, "ALRT not found - %d", alert_id);
    if (alerts_are_logged()) {
      append_to_alert_log(missing);
      return kMissingAlertResult;
    }
    unsigned char text[256];
    pstring_from_text(missing, text);
    set_message_text(text);
    // Run directly and not through numbered_alert, so a missing template 6 cannot lead back here
    // without end.
    run_alert(tbx_show_alert, kMessageAlertId);
    return kMissingAlertResult;
  }
  // The lock comes before centre_on_monitor takes a pointer into the template, and is held until
  // the alert has ended.
  tbx_lock_handle(alert_template);
  centre_on_monitor(alert_template);
  set_cursor_by_id(kDefaultCursorId, 0);
  int16_t result;
  if (alerts_are_logged()) {
    MessageBeep(static_cast<UINT>(-1));
    char line[64];
    std::snprintf(line, sizeof line, "Alert number '%d' was triggered.", alert_id);
    append_to_alert_log(line);
    // Nobody can answer a logged alert, so callers get 1, as log_message also returns.
    result = 1;
  } else {
    result = run_alert(layer_call, alert_id);
  }
  tbx_unlock_handle(alert_template);
  return result;
}

// The message alerts' logged path: a beep and the text in the log.
int16_t log_message(const unsigned char* text) {
  MessageBeep(static_cast<UINT>(-1));
  append_to_alert_log(text_of(text).c_str());
  return 1;
}

// The flag is tested before the runner is called, so the log receives the message itself; the
// runner would log only "Alert number '6' was triggered."
int16_t message_in_template(const unsigned char* text, int16_t (*runner)(int16_t)) {
  if (alerts_are_logged()) return log_message(text);
  set_message_text(text);
  return runner(kMessageAlertId);
}

// Item n of list 25 filled with the result code's four bytes (high to low, as signed
// characters), then the extra text; cut to what a PStr255 holds.
void compose_plugin_message(int16_t item, int32_t code, const char* extra, unsigned char* out) {
  unsigned char format[256];
  list_text(kPluginMessageList, item, format);
  // A code of 0x41424344 gives 'A', 'B', 'C', 'D', so an item reading "Error %c%c%c%c" becomes
  // "Error ABCD".
  const char bytes[4] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
                         static_cast<char>(code >> 8), static_cast<char>(code)};
  std::string message = fill_format(text_of(format), bytes, 4, nullptr);
  // The extra text is added after the filling, so percent signs in it stay as they are.
  if (extra && *extra) message += extra;
  pstring_from_text(message.c_str(), out);
}

}  // namespace

uint8_t alerts_are_logged() { return g_alerts_logged; }

uint8_t set_alerts_logged(int32_t flag) {
  g_alerts_logged = static_cast<uint8_t>(flag);
  return g_alerts_logged;
}

void append_to_alert_log(const char* text) {
  if (alert_log_path.Empty()) {
    alert_log_path = program_folder();
    alert_log_path += TQZStringUTF8(kAlertLogName);
  }
  // The file is opened for appending and closed again for each line, so earlier lines are kept and
  // no handle stays open between alerts.
  FILE* log = std::fopen(alert_log_path.StrGet(), "a+");
  if (!log) return;
  std::fprintf(log, "Alert: %s", text ? text : "");
  std::fprintf(log, "\n");
  std::fclose(log);
}

int16_t show_alert(int16_t alert_id) { return numbered_alert(alert_id, tbx_show_alert, true); }
int16_t show_alert_style2(int16_t alert_id) { return numbered_alert(alert_id, tbx_show_alert_style2, false); }
int16_t show_alert_style3(int16_t alert_id) { return numbered_alert(alert_id, tbx_show_alert_style3, false); }

int16_t alert_message_number(int16_t item) {
  // No test of the logged flag here: in logged mode the template's number is what is logged.
  unsigned char text[256];
  list_text(kErrorMessageList, item, text);
  set_message_text(text);
  return show_alert_style2(kMessageAlertId);
}

int16_t alert_message_number_style3(int16_t item) {
  unsigned char text[256];
  list_text(kErrorMessageList, item, text);
  return message_in_template(text, show_alert_style3);
}

// Uses its own template, so in logged mode the line names number 146, not the message, and the
// result is 1.
int16_t confirm_alert_message(int16_t item) {
  unsigned char text[256];
  list_text(kErrorMessageList, item, text);
  set_message_text(text);
  return show_alert(kConfirmAlertId);
}

int16_t alert_message_text(const char* text) {
  unsigned char message[256];
  pstring_from_text(text, message);
  // Unlike log_message, this path does not beep and returns 0. The line holds the text as already
  // cut to 255 bytes.
  if (alerts_are_logged()) {
    append_to_alert_log(text_of(message).c_str());
    return 0;
  }
  set_message_text(message);
  return run_alert(tbx_show_alert, kMessageAlertId);
}

std::string filled_message(int16_t list, int16_t item, const char* text) {
  unsigned char format[256];
  list_text(list, item, format);
  // A null text is passed on as an empty one, because fill_format would leave "%s" standing for
  // null.
  return fill_format(text_of(format), nullptr, 0, text ? text : "");
}

void copy_to_standard_error(const std::string& text) {
  // Alert texts are system text; a terminal reads UTF-8.
  std::fprintf(stderr, "Brisal: %s\n", plat::to_utf8(plat::widen(text)).c_str());
  std::fflush(stderr);
}

int16_t notice_alert(const std::string& text) {
  // Written first, since the alert holds the caller until it is ended. Standard error gets the
  // full text, the alert at most 255 bytes.
  copy_to_standard_error(text);
  return alert_message_text(text.c_str());
}

int16_t error_alert(int16_t item) {
  // The splash screen is closed in logged mode too, as the flag is tested only later, in
  // message_in_template.
  splash_close();
  unsigned char text[256];
  list_text(kErrorMessageList, item, text);
  return message_in_template(text, show_alert);
}

// list and item are read only when text is null.
int16_t error_alert_text(int16_t list, int16_t item, const unsigned char* text) {
  splash_close();
  unsigned char message[256];
  if (text) pstring_copy(message, text);
  else list_text(list, item, message);
  return message_in_template(message, show_alert);
}

// The result is built apart and copied out last, so out may be the same buffer as message. With
// first "Map", "Open ^1 or ^4" becomes "Open Map or ^4"; markers inside the inserted texts are not
// filled.
void fill_message_markers(const unsigned char* message, const unsigned char* first, const unsigned char* second,
                          const unsigned char* third, unsigned char* out) {
  const unsigned char* texts[3] = {first, second, third};
  std::string result;
  const int n = message ? message[0] : 0;
  for (int i = 1; i <= n; ++i) {
    if (message[i] == '^' && i < n && message[i + 1] >= '1' && message[i + 1] <= '3') {
      if (const unsigned char* text = texts[message[i + 1] - '1'])
        result.append(reinterpret_cast<const char*>(text + 1), text[0]);
      // Skips the digit even when the text is null, so the whole marker disappears.
      ++i;
    } else {
      result += static_cast<char>(message[i]);
    }
  }
  pstring_from_text(result.c_str(), out);
}

int16_t error_alert_filled(int16_t list, int16_t item, const unsigned char* first, const unsigned char* second,
                           const unsigned char* third) {
  unsigned char format[256] = {}, message[256] = {};
  list_text(list, item, format);
  fill_message_markers(format, first, second, third, message);
  return error_alert_text(list, item, message);
}

int16_t report_plugin_error(int16_t item, int32_t result_code, const char* extra_text) {
  unsigned char message[256];
  compose_plugin_message(item, result_code, extra_text, message);
  return message_in_template(message, show_alert_style3);
}

// The plug-in's name is put into its own list item, and that sentence becomes the extra text of
// the message. Standing last, it is the first to be shortened at 255 bytes. The result is the same
// whatever the alert returned.
int32_t plugin_load_error_alert(int16_t item, int32_t result_code, const char* plugin_name) {
  unsigned char naming_format[256];
  list_text(kPluginNamingList, kPluginNamingItem, naming_format);
  std::string naming = fill_format(text_of(naming_format), nullptr, 0, plugin_name ? plugin_name : "");
  unsigned char message[256];
  compose_plugin_message(item, result_code, naming.c_str(), message);
  message_in_template(message, show_alert_style3);
  return kPluginLoadErrorResult;
}

// Writes to the log whether or not alerts are being logged.
int16_t log_wide_alert(const std::wstring& text) {
  append_to_alert_log(w_to_mb(text).c_str());
  return 0;
}

int16_t show_script_message(int16_t item) {
  unsigned char text[256];
  list_text(kScriptMessageList, item, text);
  TQZStringUTF8 message(text);
  show_message_with_text(message.GetWide(), TQZStringUTF8(std::string(1, '\x01')));
  return 0;
}

int16_t run_modal_alert(TbxAlertCall layer_call, int16_t alert_id, TbxModalFilterProc filter) {
  // A help tag left over a modal box would name something the box keeps out of reach.
  dismiss_palette_tooltip();
  // The layer's loop only refuses clicks it sees itself; a document window's pen input comes
  // through the window's own procedure, which paints unless the program is held.
  ModalMenusScope modal;
  // The alerts name the program in their title bar, as its message boxes do.
  unsigned char caption[256] = {};
  pstring_from_wide(caption, message_box_caption().c_str());
  tbx_set_alert_title(caption);
  // modal is a named local so that it lasts until this call has returned; the title has to be set
  // before it.
  return layer_call(alert_id, filter);
}

bool alert_escape_filter(TbxDialogPtr dialog, TbxEventRecord* event, int16_t* item) {
  return alert_escape_presses(dialog, event, item, 2);
}

bool alert_escape_presses(TbxDialogPtr dialog, TbxEventRecord* event, int16_t* item, int16_t escape_item) {
  // False leaves the event to the layer. The low byte of a key event's message is the character,
  // and 27 is Escape.
  if (!event || event->what != kTbxKeyDown || (event->message & 0xFF) != 27) return false;
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect rect;
  tbx_get_dialog_item(dialog, escape_item, &kind, &handle, &rect);
  // The disabled bit is masked off first, so a kind of 0x84 still counts as push button 4.
  if ((kind & ~kDisabledItemBit) != kPushButtonItem || !handle) return false;
  auto* button = static_cast<TbxControlHandle>(handle);
  // The button is drawn pressed for a moment and then released, so the key gives the same sign as
  // a click.
  tbx_set_control_highlight(button, kPressedPart);
  uint32_t final_ticks = 0;
  tbx_delay_ticks(kEscapePressTicks, &final_ticks);
  tbx_set_control_highlight(button, 0);
  if (item) *item = escape_item;
  return true;
}
