// Numbered alerts, the generic message alert (template 6) and the alert log. While alerts are
// logged (only during a clipboard export inside an application switch) nothing is shown: the
// routines append a line to "alert_log.txt" beside the program instead. Interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "QZStringUTF8.h"
#include "tbx_dialog.h"

constexpr int16_t kMessageAlertId = 6;
constexpr int16_t kConfirmAlertId = 146;
constexpr int16_t kErrorMessageList = 1;
constexpr int16_t kPluginMessageList = 25;
constexpr int16_t kPluginNamingList = 27;
constexpr int16_t kPluginNamingItem = 3;
constexpr int16_t kScriptMessageList = 32;
constexpr int16_t kMissingAlertResult = 2;
// Messages of the error message list that many commands show (error_alert items): there is not
// enough memory; the file could not be written, the disk may be full or locked.
constexpr int16_t kOutOfMemoryAlert = 11;
constexpr int16_t kWriteFailedMessage = 20;
constexpr int32_t kPluginLoadErrorResult = static_cast<int32_t>(fourcc("!IMP"));
constexpr const char* kAlertLogName = "alert_log.txt";

// The log's full path; built from the program's folder by the first logged alert when empty.
extern TQZStringUTF8 alert_log_path;

uint8_t alerts_are_logged();
uint8_t set_alerts_logged(int32_t flag);  // stores and returns the low byte
// One line "Alert: <text>"; a log that cannot be opened loses the line silently.
void append_to_alert_log(const char* text);

int16_t show_alert(int16_t alert_id);
int16_t show_alert_style2(int16_t alert_id);
int16_t show_alert_style3(int16_t alert_id);
int16_t alert_message_number(int16_t item);
int16_t alert_message_number_style3(int16_t item);
int16_t confirm_alert_message(int16_t item);
int16_t alert_message_text(const char* text);
// Item `item` of string list `list` with its one "%s" filled with text.
std::string filled_message(int16_t list, int16_t item, const char* text);
// Writes the system text to standard error as "Brisal: <text>", in UTF-8.
void copy_to_standard_error(const std::string& text);
// A message the user must get even where no alert can be seen (a start without a screen, a
// start that fails): written to standard error as "Brisal: <text>", then shown in the message
// alert.
int16_t notice_alert(const std::string& text);
int16_t error_alert(int16_t item);
// text (null: item of the list) is shown as it stands.
int16_t error_alert_text(int16_t list, int16_t item, const unsigned char* text);
// The message's own markers "^1", "^2" and "^3" filled with the texts (null or a missing text:
// the marker becomes empty); "^0" and every other character stay as they are. The message alert
// fills only its own template's markers, never those of the message it is given, so each caller
// of a message with markers fills them here first.
void fill_message_markers(const unsigned char* message, const unsigned char* first, const unsigned char* second,
                          const unsigned char* third, unsigned char* out);
// Item `item` of string list `list` with its markers filled, shown as error_alert_text shows it.
int16_t error_alert_filled(int16_t list, int16_t item, const unsigned char* first, const unsigned char* second,
                           const unsigned char* third);
int16_t report_plugin_error(int16_t item, int32_t result_code, const char* extra_text);
int32_t plugin_load_error_alert(int16_t item, int32_t result_code, const char* plugin_name);
int16_t log_wide_alert(const std::wstring& text);
int16_t show_script_message(int16_t item);
// The layer's alert call (tbx_show_alert or a sibling) with the program held while it is up: the
// main menus are out of use and the document windows take no paint until the alert is ended,
// and a help tag left on screen is closed first. Every alert the program shows goes through it.
using TbxAlertCall = int16_t (*)(int16_t, TbxModalFilterProc);
int16_t run_modal_alert(TbxAlertCall layer_call, int16_t alert_id, TbxModalFilterProc filter);
// Escape presses the alert's second item when that is a push button.
bool alert_escape_filter(TbxDialogPtr dialog, TbxEventRecord* event, int16_t* item);
// The same for an alert whose Escape button is another item (a question whose second item is one
// of its choices and whose Cancel button comes after).
bool alert_escape_presses(TbxDialogPtr dialog, TbxEventRecord* event, int16_t* item, int16_t escape_item);
