#include "brushes/controls/wind_direction.h"

#include <cstdio>

#include "brush_variant_record.h"
#include "brushes/controls/brush_control_values.h"
#include "commands/control_binding.h"
#include "paint/brush_host.h"
#include "scripts/recording.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

constexpr int16_t kWindDirectionLabel = 320;

void put_record(ScriptSession* session, float angle) {
  const ScriptRecordHeader h{kWindDirectionOpcode, 0, kWindDirectionRecordBytes};
  if (session) {
    session_put_bytes(session, &h, sizeof h, kScriptHeader);
    session_put_bytes(session, &angle, sizeof angle, kScriptFloats);
  } else {
    record_to_all_sessions(&h, sizeof h, kScriptHeader);
    record_to_all_sessions(&angle, sizeof angle, kScriptFloats);
  }
}

bool read_angle(ScriptSession* session, float* angle) {
  return session_get_bytes(session, angle, sizeof *angle, kScriptFloats) == kSessionDelivered;
}

}  // namespace

int32_t wind_direction_degrees(float angle) {
  // Degrees as 16.16 first, then rounded to whole ones: an angle just short of a full turn
  // shows 359, never 360.
  const float degrees = angle * 57.295776f;
  const auto fixed = static_cast<int32_t>(degrees * 65536.0f + 0.5f);
  const int32_t whole = (fixed + 0x8000) >> 16;
  return whole >= 359 ? 359 : whole < 0 ? 0 : whole;
}

void write_wind_direction_record(ScriptSession* session) {
  if (session) put_record(session, current_brush_variant.diffuse_direction);
}

void record_wind_direction() {
  if (any_session_recording()) put_record(nullptr, current_brush_variant.diffuse_direction);
}

bool wind_direction_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("wind_direction", wind_direction_handler) == 0 &&
             register_script_opcode(kWindDirectionOpcode, wind_direction_handler, 1) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      double angle = 0.0;
      if (!script_parse_double_arg(cursor, nullptr, &angle, 0.0, kWindDirectionLargest) ||
          !script_expect_end_of_line(cursor))
        return false;
      put_record(cursor->session ? cursor->session : session, static_cast<float>(angle));
      return true;
    }
    case kScriptPrint: {
      float angle = 0.0f;
      if (!read_angle(session, &angle)) return false;
      char line[64];
      std::snprintf(line, sizeof line, "wind_direction %f\n", static_cast<double>(angle));
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      float angle = 0.0f;
      if (!read_angle(session, &angle)) return false;
      current_brush_variant.diffuse_direction = angle;
      redraw_bound_controls(kWindDirectionControl, true);
      refresh_wind_direction_indicator(true);
      return true;
    }
    case kScriptDescribe: {
      describe_script_float_param(kWindDirectionLabel, session_tell(session), 0.0f, kWindDirectionLargest);
      float angle = 0.0f;
      return read_angle(session, &angle);
    }
    default:
      return true;
  }
}
