/*
 * Handles the addresses that the welcome pages navigate to, by way of a table pairing prefixes
 * with handlers. For a deferred address, on_deferred_command picks the matching row, stores its
 * action together with the address in the one shared record, and posts the close message. The run_
 * functions expect a full address, prefix included, and take their number or path out of it
 * themselves. Paths are percent-decoded here before they go on to open_document_from_path.
 */
#include "branding/welcome_commands.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/files/preferences.h"
#include "branding/welcome_documents.h"
#include "branding/welcome_frames.h"
#include "branding/welcome_window.h"
#include "color/cm_dialogs.h"
#include "commands/document_menus.h"
#include "commands/help_documents.h"
#include "content/workspace_commands.h"
#include "files/file_commands.h"
#include "prefs/recent_files.h"
#include "windows/document_commands.h"

namespace {

constexpr const char* kNewPrefix = "brisal://new/";
constexpr const char* kOpenPrefix = "brisal://open/";
constexpr const char* kTemplatePrefix = "brisal://template/";
constexpr const char* kColorPrefix = "brisal://color/";
constexpr const char* kTrackingPrefix = "brisal://tracking/";
constexpr const char* kColorTutorPrefix = "brisal://color_tutor/";
constexpr const char* kWhatsNewPrefix = "brisal://whatsnew/";
constexpr const char* kDevToolsPrefix = "brisal://devtools/";
constexpr const char* kRecentPrefix = "brisal://mru/";
constexpr const char* kClosePrefix = "brisal://close/";
constexpr const char* kCheckPrefix = "brisal://check/";
constexpr int16_t kHelpPageList = 601;
constexpr int16_t kColorTutorItem = 4;
constexpr int16_t kWhatsNewItem = 5;
constexpr int16_t kTrackingPreferencesPage = 2;
// One character less than the record's buffer, which leaves room for the terminator.
constexpr size_t kArgumentLimit = kDeferredArgumentSize - 1;
constexpr size_t kDecodedLimit = 1024;
constexpr size_t kCheckTextLimit = 255;

// Ties an address prefix to what on_deferred_command copies into the record: the kind, which tells
// whether the welcome pages come back, and the action to run.
struct DeferredRow {
  const char* prefix;
  int32_t kind;
  bool (*action)(const char*);
};

// What each deferred prefix runs once the window has gone; a prefix of the table without a row
// only closes the window.
constexpr DeferredRow kDeferredRows[] = {
    {kNewPrefix, kRunOnly, run_new_command},
    {kOpenPrefix, kRunOnly, run_open_command},
    {kTemplatePrefix, kRunOnly, run_template_command},
    {kColorPrefix, kRunAndReopen, run_color_command},
    {kTrackingPrefix, kRunAndReopen, run_tracking_command},
    {kColorTutorPrefix, kRunAndReopen, run_color_tutor_command},
    {kWhatsNewPrefix, kRunAndReopen, run_whatsnew_command},
    {kDevToolsPrefix, kRunOnly, run_devtools_command},
    {kRecentPrefix, kRunOnly, run_recent_command},
};

bool starts_with(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// Compares lengths only, so the caller must already know that url starts with prefix. A shorter
// url gives 0, because the unsigned subtraction would otherwise wrap to a huge count.
size_t after_prefix(const char* url, const char* prefix) {
  const size_t n = std::strlen(url);
  const size_t p = std::strlen(prefix);
  return n > p ? n - p : 0;
}

// A character outside the upper-case digits counts as 0. The test for '\0' is needed because
// strchr also finds the terminator, which would give 16, a value too large for four bits.
int hex_nibble(char c) {
  const char* digits = "0123456789ABCDEF";
  const char* at = c ? std::strchr(digits, c) : nullptr;
  return at ? static_cast<int>(at - digits) : 0;
}

}  // namespace

// The videos, guidebook and workspace entries have no row in kDeferredRows, so they take the path
// that just closes the window.
const AppUrlHandler welcome_app_url_table[kWelcomeAppUrlCount] = {
    {"brisal://new/", on_deferred_command},       {"brisal://open/", on_deferred_command},
    {"brisal://close/", on_close_command},        {"brisal://right/", on_frames_command},
    {"brisal://left/", on_frames_command},        {"brisal://template/", on_deferred_command},
    {"brisal://check/", on_check_command},        {"brisal://color/", on_deferred_command},
    {"brisal://tracking/", on_deferred_command},  {"brisal://color_tutor/", on_deferred_command},
    {"brisal://whatsnew/", on_deferred_command},  {"brisal://devtools/", on_deferred_command},
    {"brisal://mru/", on_deferred_command},       {"brisal://videos", on_deferred_command},
    {"brisal://guidebook", on_deferred_command},  {"brisal://workspace/", on_deferred_command},
};

bool on_deferred_command(const char* url) {
  CWelcomeDialog* window = welcome_window();
  if (!window) return false;
  DeferredWelcomeCommand record;
  std::strncpy(record.argument, url, kArgumentLimit);
  // The default for an address without a row; the record's action is then left as constructed.
  record.kind = kRunOnly;
  for (const DeferredRow& row : kDeferredRows) {
    if (!starts_with(url, row.prefix)) continue;
    record.kind = row.kind;
    record.action = row.action;
    break;
  }
  // Stored before the message is posted, so the command is in place when the close is handled.
  // There is one record, so a later command replaces an earlier one.
  deferred_welcome_command() = record;
  PostMessageW(window->Window(), kWelcomeCloseMessage, 0, 0);
  return true;
}

bool on_close_command(const char*) {
  if (CWelcomeDialog* window = welcome_window()) PostMessageW(window->Window(), kWelcomeCloseMessage, 0, 0);
  return true;
}

// Fewer than two characters after the prefix leave the preference as it was. Otherwise only the
// first four count: "true" and "trueish" give 1, "True" and "false" give 0.
bool on_check_command(const char* url) {
  if (after_prefix(url, kCheckPrefix) >= 2) {
    const std::string text = std::string(url + std::strlen(kCheckPrefix)).substr(0, kCheckTextLimit);
    preference_record().show_welcome = text.compare(0, 4, "true") == 0 ? 1 : 0;
  }
  return true;
}

// The length test keeps the pointer inside url. Parsing stops at the first non-digit, so "12abc"
// gives 12, and a minus sign is accepted, which is why callers check the lower bound too.
int32_t welcome_command_number(const char* url, const char* prefix) {
  if (std::strlen(url) < std::strlen(prefix)) return 0;
  return static_cast<int32_t>(std::strtol(url + std::strlen(prefix), nullptr, 10));
}

bool run_new_command(const char*) {
  file_new_command();
  return true;
}

// False also when the Open dialog was shown instead, since open_encoded_file_path returns 0 then.
bool run_open_command(const char* url) { return open_encoded_file_path(url, kOpenPrefix, 1) == 1; }

// Numbers in the address start at 1 while the vector starts at 0, so 1 opens templates[0]. A
// missing number parses as 0 and is refused by the range test.
bool run_template_command(const char* url) {
  if (after_prefix(url, kTemplatePrefix) < 1) return false;
  const int32_t n = welcome_command_number(url, kTemplatePrefix);
  const std::vector<TemplateEntry>& templates = template_list();
  if (n < 1 || n > static_cast<int32_t>(templates.size())) return false;
  return open_template_file(templates[static_cast<size_t>(n - 1)].path) == 1;
}

bool run_color_command(const char*) {
  run_cm_settings_dialog();
  return true;
}

bool run_tracking_command(const char*) {
  show_preferences_page(kTrackingPreferencesPage);
  return true;
}

bool run_color_tutor_command(const char*) { return open_help_document(kHelpPageList, kColorTutorItem, true); }

bool run_whatsnew_command(const char*) { return open_help_document(kHelpPageList, kWhatsNewItem, true); }

bool run_devtools_command(const char*) { return false; }

// The position is 1-based and is added to base_item: with a base of 10, number 3 opens item 13.
// True means the number was in range, not that the file opened.
bool run_recent_command(const char* url) {
  if (after_prefix(url, kRecentPrefix) < 1) return false;
  const int32_t n = welcome_command_number(url, kRecentPrefix);
  const RecentFilesList& recent = recent_files_list();
  if (n < 1 || n > recent.count) return false;
  open_recent_file(static_cast<int16_t>(recent.base_item + n), true);
  return true;
}

// The size is worked out before out is touched, so a refusal leaves out unchanged. For "a%20b" it
// is 5 - 2 + 1 = 4: three decoded bytes and the terminator. The sum is signed because stray
// percent signs can make it negative, as "%%%" does with -2. Pass a different string as out, since
// it is cleared before encoded is read.
bool decode_welcome_path(const std::string& encoded, std::string& out) {
  size_t percents = 0;
  for (char c : encoded) percents += c == '%';
  // Two characters fewer for every escape, and the terminator.
  const int64_t size = static_cast<int64_t>(encoded.size()) - 2 * static_cast<int64_t>(percents) + 1;
  if (size > static_cast<int64_t>(kDecodedLimit)) return false;
  out.clear();
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      out += encoded[i];
      continue;
    }
    // Digits missing at the end of the text count as 0, so a final "%4" decodes to 0x40.
    const char high = i + 1 < encoded.size() ? encoded[i + 1] : 0;
    const char low = i + 2 < encoded.size() ? encoded[i + 2] : 0;
    // "%4A" gives 4 << 4 | 10, which is 0x4A, the letter J.
    out += static_cast<char>(hex_nibble(high) << 4 | hex_nibble(low));
    i += 2;
  }
  return true;
}

// The 0 returned after showing the dialog is the same as for a failure, so callers can't tell them
// apart. The encoded text is cut to kArgumentLimit characters before decoding.
int16_t open_encoded_file_path(const char* url, const char* prefix, int16_t flag) {
  if (after_prefix(url, prefix) <= 1) {
    file_open_command();
    return 0;
  }
  const std::string encoded = std::string(url + std::strlen(prefix)).substr(0, kArgumentLimit);
  std::string path;
  if (!decode_welcome_path(encoded, path)) return 0;
  return open_document_from_path(path.c_str(), "", flag);
}
