/*
 * Implements the user-interface callbacks plug-ins reach through the suite tables: progress,
 * number texts, dialog events and window updates. The progress calls share one state record: the
 * first update opens the progress, later ones move it, and closing it lets the next update open a
 * new one. The text calls convert between 16.16 fixed numbers and length-prefixed strings, in
 * whole units only. The fill functions at the end connect the tables to these functions, or to
 * placeholders where there is nothing to do.
 */
#include "plugins/suites/user_suites.h"

#include <cmath>
#include <cstring>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "app/frame/main_window_handlers.h"
#include "app/text/string_lists.h"
#include "commands/main_dispatcher.h"
#include "palettes/palette_help_tags.h"
#include "plugins/plugin_selectors.h"
#include "plugins/suites/art_suite.h"
#include "plugins/suites/not_provided.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_text.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "windows/document_mouse.h"

namespace {

// A progress value is shown again only once it has grown by more than this.
constexpr uint16_t kProgressStep = 2;

// Whole units, halves rounded up: -2.5 gives -2, -2.6 gives -3.
int32_t rounded(Fixed value) { return static_cast<int32_t>(std::floor(value / 65536.0 + 0.5)); }

// Copies the length byte and the text, so out needs text[0] + 1 bytes, at most 256.
void copy_pstring(unsigned char* out, const unsigned char* text) {
  std::memcpy(out, text, static_cast<size_t>(text[0]) + 1);
}

// Cuts the addition so that the length byte never passes 255: after 254 characters, " pt" adds
// only its blank. out must have room for 256 bytes.
void append_text(unsigned char* out, const char* text) {
  const size_t n = std::strlen(text);
  const size_t room = 255 - out[0];
  const size_t take = n < room ? n : room;
  std::memcpy(out + 1 + out[0], text, take);
  out[0] = static_cast<unsigned char>(out[0] + take);
}

// Reported the first time only; every call answers '!IMP'.
template <CallbackName kName, typename... Args>
int32_t reported_once(Args...) {
  // Each instantiation has its own flag, so every callback name gets its own single report.
  static bool reported = false;
  if (!reported) {
    reported = true;
    report_unimplemented_callback(kNotProvidedMessage, kPluginErrorNotImplemented, kName.text);
  }
  return kPluginErrorNotImplemented;
}

// Accepts the text and drops it; 0 lets the plug-in carry on.
int32_t set_no_progress_text(const unsigned char*) { return 0; }

}  // namespace

PluginProgressState& plugin_progress_state() {
  static PluginProgressState state;
  return state;
}

uint8_t kmwUserAborted() { return check_user_abort() ? 1 : 0; }

// The first call only opens the progress and answers 1; its current and total are not shown. Later
// calls answer 1 only when set_progress was called and returned true.
int32_t kmwUpdateProgress(int32_t current, int32_t total) {
  PluginProgressState& p = plugin_progress_state();
  if (!p.open) {
    unsigned char title[256] = {};
    get_indexed_pstring(title, kPluginNamingList, kPluginProgressTitleItem);
    begin_progress(title);
    p.open = 1;
    p.last_value = 0;
    return 1;
  }
  const double fraction = total != 0 ? static_cast<double>(current) / static_cast<double>(total) : 0.0;
  // Scales to 0 to 65535: 1 of 4 gives 16383, the fraction being dropped. A total of 0 counts as
  // no progress.
  const auto value = static_cast<uint16_t>(static_cast<uint32_t>(fraction * 65535.0));
  // The shown value never goes back. After 1000, a value of 1002 is skipped and 1003 is shown.
  if (value <= p.last_value || value - p.last_value <= kProgressStep) return 0;
  p.last_value = value;
  return set_progress(value, true) ? 1 : 0;
}

int32_t kmwCloseProgress() {
  PluginProgressState& p = plugin_progress_state();
  if (p.open) end_progress();
  p.open = 0;
  return 0;
}

int32_t kmwFixedToText(Fixed value, int16_t, unsigned char* text) {
  if (text) tbx_number_to_pstr(rounded(value), text);
  return 0;
}

// The text is length-prefixed already: both forms give the same.
int32_t kmwFixedToTextEx(Fixed value, int16_t, unsigned char* text) { return kmwFixedToText(value, 0, text); }

// The number is rounded before the unit is added: 12.5 gives "13 pt".
int32_t kmwFixedToPointText(Fixed value, unsigned char* text) {
  if (!text) return 0;
  tbx_number_to_pstr(rounded(value), text);
  append_text(text, " pt");
  return 0;
}

// Reads the leading run of digits and signs and stops at anything else, so "12.5 pt" gives 12,
// stored as 0x000C0000. A null text gives 0. The result is both returned and stored, and value may
// be null.
int32_t kmwTextToFixed(const unsigned char* text, Fixed* value) {
  Fixed result = 0;
  if (text) {
    unsigned char number[256] = {};
    uint8_t n = 0;
    while (n < text[0]) {
      const unsigned char c = text[1 + n];
      if (c != '+' && c != '-' && (c < '0' || c > '9')) break;
      number[1 + n] = c;
      ++n;
    }
    number[0] = n;
    int32_t whole = 0;
    tbx_pstr_to_number(number, &whole);
    // Shifted as unsigned because whole may be negative: -3 becomes 0xFFFD0000. Sixteen bits
    // remain for the whole part, so it ranges from -32768 to 32767.
    result = static_cast<Fixed>(static_cast<uint32_t>(whole) << 16);
  }
  if (value) *value = result;
  return result;
}

int32_t kmwTextToFixedEx(const unsigned char* text, Fixed* value) { return kmwTextToFixed(text, value); }
int32_t kmwPointTextToFixed(const unsigned char* text, Fixed* value) { return kmwTextToFixed(text, value); }

int32_t kmwGetPointUnitText(int16_t unit, unsigned char* text) {
  static const unsigned char* const kUnits[] = {
      reinterpret_cast<const unsigned char*>("\x03 pt"),
      reinterpret_cast<const unsigned char*>("\x06 point"),
      reinterpret_cast<const unsigned char*>("\x07 points"),
  };
  // Another unit number leaves text untouched, and the answer is still 0.
  if (text && unit >= 0 && unit < 3) copy_pstring(text, kUnits[unit]);
  return 0;
}

int32_t kmwHandleDialogEvent(TbxDialogPtr dialog, const TbxEventRecord* event) {
  if (!event) return 1;
  // Handling the event may select another resource file; the plug-in gets its own selection back.
  const int16_t saved = tbx_selected_resource_file();
  // 0 tells the plug-in's dialog loop to end (the session is ending).
  const bool stays = dispatch_event(event, dialog, 0, nullptr);
  tbx_select_resource_file(saved);
  return stays ? 1 : 0;
}

// Answers 1 when the window has a handler record, including a busy document that was not redrawn,
// and 0 without an event, window or record. The event's message carries the window pointer.
int32_t kmwUpdateWindow(const TbxEventRecord* event) {
  dismiss_palette_tooltip();
  if (!event) return 0;
  auto* window = reinterpret_cast<TbxWindowRecord*>(event->message);
  WindowHandlerRecord* record = window ? get_window_handlers(window) : nullptr;
  // A document window is left for later while it is busy with a stroke or a drag.
  if (record && window_has_flag(record, kWindowKindDocument) && document_busy()) return 1;
  if (!window) return 0;
  // The caller's port is put back last, after the redraw has ended, so the plug-in goes on drawing
  // where it was.
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_begin_window_redraw(window);
  tbx_set_current_port(&window->port);
  if (record && record->update) record->update(record, event);
  tbx_end_window_redraw(window);
  tbx_set_current_port(saved);
  return record ? 1 : 0;
}

void fill_user_suite(UserSuite& s) {
  s.kmwUserAborted = kmwUserAborted;
  s.kmwUpdateProgress = kmwUpdateProgress;
  s.kmwSetProgressText = set_no_progress_text;
  s.kmwCloseProgress = kmwCloseProgress;
  s.kmwFixedToText = kmwFixedToText;
  s.kmwTextToFixed = kmwTextToFixed;
  s.kmwFixedToTextEx = kmwFixedToTextEx;
  s.kmwTextToFixedEx = kmwTextToFixedEx;
  s.kmwFixedToPointText = kmwFixedToPointText;
  s.kmwPointTextToFixed = kmwPointTextToFixed;
  s.kmwGetPointUnitText = kmwGetPointUnitText;
}

void fill_mac_user_suite(MacUserSuite& s) {
  s.kmwHandleDialogEvent = kmwHandleDialogEvent;
  s.kmwPreviewColorSwatch = reported_once<"kmwPreviewColorSwatch", const void*>;
  s.kmwUpdateWindow = kmwUpdateWindow;
  s.kmwSetOutputPreviewMode = reported_once<"kmwSetOutputPreviewMode", int16_t>;
}

// Every slot gets the same do-nothing function, so no entry is left as a null pointer.
void fill_plugin_suite(PluginSuite& s) {
  for (auto& entry : s.entries) entry = answer_nothing;
}

void fill_mac_plugin_suite(MacPluginSuite& s) {
  for (auto& entry : s.entries) entry = answer_nothing;
}
