// The resize_image session command: one scale factor, recorded after every resize of the canvas
// and played back without the dialog.
#include <cstdio>

#include "effects/resize/picture_resize.h"
#include "effects/resize/resize_scripts.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

constexpr int16_t kScaleLabel = 231;  // string list 24
constexpr double kLeastScale = 0.01;
constexpr double kGreatestScale = 100.0;

// Fails unless the session delivers the value under the same type code and length with which it
// was written.
bool read_scale(ScriptSession* session, double* scale) {
  return session_get_bytes(session, scale, 8, kScriptExtended) == kSessionDelivered;
}

}  // namespace

// The header goes first and the scale second, the same order in which the parse mode writes them.
void record_resize_image(double scale) {
  const ScriptRecordHeader h{kResizeImageOpcode, 0, kResizeImageRecordLength};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(&scale, 8, kScriptExtended);
}

bool resize_image_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  double scale = 1.0;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // Nothing is written to the session until the whole line has been accepted, so a bad scale
      // or trailing text leaves no partial record.
      if (!script_parse_double_arg(cursor, "scale", &scale, kLeastScale, kGreatestScale) ||
          !script_expect_end_of_line(cursor))
        return false;
      const ScriptRecordHeader h{kResizeImageOpcode, 0, kResizeImageRecordLength};
      return session_put_bytes(session, &h, sizeof h, kScriptHeader) &&
             session_put_bytes(session, &scale, 8, kScriptExtended);
    }
    case kScriptPrint: {
      if (!read_scale(session, &scale)) return false;
      char line[64];
      // Five decimals are printed, so a scale of 0.5 reads 0.50000 and finer digits are lost in
      // the text.
      std::snprintf(line, sizeof line, "resize_image scale %8.5f\n", scale);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      if (!read_scale(session, &scale)) return false;
      // A refused or failed resize leaves the script going on with its next command.
      if (resize_current_canvas(scale)) record_resize_image(scale);
      return true;
    case kScriptDescribe:
      // The position has to be taken before read_scale moves past the value, as the description
      // refers to where the scale is stored.
      describe_script_extended_param(kScaleLabel, session_tell(session), kLeastScale, kGreatestScale, 0.1, 0);
      return read_scale(session, &scale);
    default:
      // Modes without a case of their own count as handled.
      return true;
  }
}
