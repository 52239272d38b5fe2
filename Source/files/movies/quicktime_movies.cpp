#include "files/movies/quicktime_movies.h"

#include <string>

#include "app/dialogs/alerts.h"
#include "Framework/StringTable.h"
#include "QZCharset.h"

namespace {

// The result a failed initialisation gives; it is passed on, never shown.
constexpr int32_t kQuickTimeMissing = -1;

// Starting QuickTime fails at its first step, the only place where a missing QuickTime is told.
bool start_quicktime() {
  report_quicktime_error(kQuickTimeMissing, "InitializeQTML error");
  return false;
}

}  // namespace

void report_quicktime_error(int32_t, const char* message) {
  const std::wstring text = StringTable::Instance()->Lookup(L"WinQTM", mb_to_w(message ? message : ""));
  alert_message_text(w_to_mb(text).c_str());
}

bool import_quicktime_movie(const TQZStringUTF8&) { return start_quicktime(); }

void export_quicktime_movie(int16_t) { start_quicktime(); }
