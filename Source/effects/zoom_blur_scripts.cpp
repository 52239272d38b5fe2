// The zoom_blur session command: amount, direction and centre, recorded after every completed
// zoom blur and played back without the dialog.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "effects/zoom_blur.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

// String list 24: the parameter labels.
constexpr int16_t kAmountLabel = 381;
constexpr int16_t kZoomInLabel = 382;
constexpr int16_t kCentreXLabel = 383;
constexpr int16_t kCentreYLabel = 384;

struct ZoomBlurRecord {
  double amount = 0.1;
  int16_t in = 0;
  int32_t cen_x = 0, cen_y = 0;
};

bool get(ScriptSession* s, void* out, int32_t n, int16_t conversion) {
  return session_get_bytes(s, out, n, conversion) == kSessionDelivered;
}

bool read_record(ScriptSession* s, ZoomBlurRecord& r) {
  return get(s, &r.amount, 8, kScriptExtended) && get(s, &r.in, 2, kScriptWords) && get(s, &r.cen_x, 4, kScriptLongs) &&
         get(s, &r.cen_y, 4, kScriptLongs);
}

// The dialog's slider leaves the amount in steps of 1/65536, finer than the line's five decimals:
// an amount the line gives as such a step prints is read as that step, so that a record printed
// and read back blurs as the recorded one did. Any other amount stays as written.
double slider_step_amount(double written) {
  const double step = std::round(written * 65536.0) / 65536.0;
  char as_written[32], as_step[32];
  std::snprintf(as_written, sizeof as_written, "%8.5f", written);
  std::snprintf(as_step, sizeof as_step, "%8.5f", step);
  return std::strcmp(as_written, as_step) == 0 ? step : written;
}

bool parse(ScriptSession* session, ScriptTextCursor* cursor) {
  ZoomBlurRecord r;
  // The centre is not clamped: a minimum above the maximum turns clamping off.
  if (!script_parse_double_arg(cursor, "amount", &r.amount, 0.0, 1.0) ||
      !script_parse_short_arg(cursor, "in", &r.in, 0, 1) || !script_parse_fixed_arg(cursor, "cen_x", &r.cen_x, 1.0, 0.0) ||
      !script_parse_fixed_arg(cursor, "cen_y", &r.cen_y, 1.0, 0.0) || !script_expect_end_of_line(cursor))
    return false;
  r.amount = slider_step_amount(r.amount);
  const ScriptRecordHeader h{kZoomBlurOpcode, 0, kZoomBlurRecordLength};
  return session_put_bytes(session, &h, sizeof h, kScriptHeader) &&
         session_put_bytes(session, &r.amount, 8, kScriptExtended) && session_put_bytes(session, &r.in, 2, kScriptWords) &&
         session_put_bytes(session, &r.cen_x, 4, kScriptLongs) && session_put_bytes(session, &r.cen_y, 4, kScriptLongs);
}

bool play(ScriptSession* session) {
  ZoomBlurSettings& s = zoom_blur_settings();
  // The amount goes straight into the settings; the rest only once every read succeeded.
  if (!get(session, &s.amount, 8, kScriptExtended)) return false;
  ZoomBlurRecord r;
  if (!get(session, &r.in, 2, kScriptWords) || !get(session, &r.cen_x, 4, kScriptLongs) ||
      !get(session, &r.cen_y, 4, kScriptLongs))
    return false;
  s.zoom_in = r.in != 0 ? 1 : 0;
  s.centre_x = r.cen_x;
  s.centre_y = r.cen_y;
  run_zoom_blur(true);
  return true;
}

bool describe(ScriptSession* session) {
  ZoomBlurRecord r;
  describe_script_extended_param(kAmountLabel, session_tell(session), 0.0, 1.0, 0.01, 0);
  if (!get(session, &r.amount, 8, kScriptExtended)) return false;
  describe_script_flag_param(kZoomInLabel, session_tell(session));
  if (!get(session, &r.in, 2, kScriptWords)) return false;
  describe_script_int_param(kCentreXLabel, session_tell(session), 65536, 0);
  if (!get(session, &r.cen_x, 4, kScriptLongs)) return false;
  describe_script_int_param(kCentreYLabel, session_tell(session), 65536, 0);
  return get(session, &r.cen_y, 4, kScriptLongs);
}

}  // namespace

void record_zoom_blur() {
  const ZoomBlurSettings& s = zoom_blur_settings();
  const ScriptRecordHeader h{kZoomBlurOpcode, 0, kZoomBlurRecordLength};
  const int16_t in = s.zoom_in ? 1 : 0;
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(&s.amount, 8, kScriptExtended);
  record_to_all_sessions(&in, 2, kScriptWords);
  record_to_all_sessions(&s.centre_x, 4, kScriptLongs);
  record_to_all_sessions(&s.centre_y, 4, kScriptLongs);
}

bool zoom_blur_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse:
      return parse(session, static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint: {
      ZoomBlurRecord r;
      if (!read_record(session, r)) return false;
      char line[160];
      std::snprintf(line, sizeof line, "zoom_blur amount %8.5f in %d cen_x %1.4f cen_y %1.4f\n", r.amount, r.in,
                    r.cen_x / 65536.0, r.cen_y / 65536.0);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      return play(session);
    case kScriptDescribe:
      return describe(session);
    default:
      return true;
  }
}
