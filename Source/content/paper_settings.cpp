#include "content/paper_settings.h"

#include <cstdio>
#include <string>

#include "commands/control_binding.h"
#include "content/library_commands.h"
#include "content/papers/paper_grain.h"
#include "content/papers/paper_selector.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/recording.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

constexpr int16_t kSettingValueLabel = 520;
constexpr int16_t kPlainDisplay = 3;

struct PaperSetting {
  int16_t control;
  bool wide;  // 16.16 in four bytes; otherwise an on/off value in two
};

constexpr PaperSetting kPaperSettings[] = {
    {kGrainInvertedSetting, false},  {kDirectionalGrainSetting, false}, {kPaperScaleSetting, true},
    {kPaperBrightnessSetting, true}, {kPaperContrastSetting, true},     {kUseBrushGridSetting, false},
};

const PaperSetting* setting_of(int16_t control) {
  for (const PaperSetting& s : kPaperSettings)
    if (s.control == control) return &s;
  return nullptr;
}

int32_t current_value(int16_t control) {
  const PaperGrainSettings& grain = current_grain_settings();
  const LibraryCommandsState& s = library_commands_state();
  switch (control) {
    case kGrainInvertedSetting: return grain.inverted;
    case kDirectionalGrainSetting: return s.directional_paper_grain;
    case kPaperScaleSetting: return grain.scale;
    case kPaperBrightnessSetting: return grain.brightness;
    case kPaperContrastSetting: return grain.contrast;
    case kUseBrushGridSetting: return s.nozzle_use_brush_grid;
    default: return 0;
  }
}

// The current paper takes the value, and its controls show it.
void apply(int16_t control, int32_t value) {
  PaperGrainSettings& grain = current_grain_settings();
  switch (control) {
    case kGrainInvertedSetting:
      // The installed grain is turned over only when the switch changes.
      if ((grain.inverted != 0) != (value != 0)) invert_paper_grain();
      grain.inverted = value != 0 ? 1 : 0;
      set_bound_controls_bool(kPaperInvertGrainControl, grain.inverted != 0, false);
      break;
    case kDirectionalGrainSetting: library_commands_state().directional_paper_grain = value != 0 ? 1 : 0; break;
    case kPaperScaleSetting:
      grain.scale = value;
      set_bound_controls_long(kPaperScaleControl, value, false);
      break;
    case kPaperBrightnessSetting:
      grain.brightness = value;
      set_bound_controls_long(kPaperBrightnessControl, value, false);
      break;
    case kPaperContrastSetting:
      grain.contrast = value;
      set_bound_controls_long(kPaperContrastControl, value, false);
      break;
    case kUseBrushGridSetting: set_nozzle_use_brush_grid(0, value != 0); break;
    default: break;
  }
}

void put(ScriptSession* session, const PaperSetting& s) {
  if (s.wide)
    session_put_long_setting(session, s.control, current_value(s.control));
  else
    session_put_short_setting(session, s.control, static_cast<int16_t>(current_value(s.control)));
}

bool parse(ScriptTextCursor* cursor, ScriptSession* session) {
  if (!cursor || !cursor->line_start) return false;
  ScriptTextCursor word_cursor = *cursor;
  word_cursor.position = cursor->line_start;
  script_skip_blanks(&word_cursor);
  const PaperSetting* s = setting_of(builtin_setting_of_keyword(script_next_word(&word_cursor)));
  if (!s) return false;
  ScriptSession* target = cursor->session ? cursor->session : session;
  if (s->wide) {
    int32_t value = 0;
    if (!script_parse_fixed_arg(cursor, nullptr, &value, 1, 0) || !script_expect_end_of_line(cursor)) return false;
    session_put_long_setting(target, s->control, value);
  } else {
    int16_t value = 0;
    if (!script_parse_short_arg(cursor, nullptr, &value, 1, 0) || !script_expect_end_of_line(cursor)) return false;
    session_put_short_setting(target, s->control, value);
  }
  return true;
}

}  // namespace

bool paper_setting_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  if (mode == kScriptParse) return parse(static_cast<ScriptTextCursor*>(argument), session);
  if (mode == kScriptRegister) return true;
  if (!header) return false;
  const PaperSetting* s = setting_of(static_cast<int16_t>(header->sub_code & 0xFF));
  if (!s) return false;
  const int32_t at = session_tell(session);
  int32_t value = 0;
  if (s->wide) {
    if (session_get_bytes(session, &value, 4, kScriptLongs) != kSessionDelivered) return false;
  } else {
    int16_t v = 0;
    if (session_get_bytes(session, &v, 2, kScriptWords) != kSessionDelivered) return false;
    value = v;
  }
  switch (mode) {
    case kScriptPrint: {
      const char* keyword = builtin_setting_keyword(s->control);
      char text[64];
      if (s->wide)
        std::snprintf(text, sizeof text, " %.5f\n", value / 65536.0);
      else
        std::snprintf(text, sizeof text, " %d\n", value);
      script_print_line(std::string(keyword ? keyword : "") + text);
      return true;
    }
    case kScriptDescribe:
      if (s->wide)
        describe_script_fixed_param(kSettingValueLabel, at, 1, 0, 0, kPlainDisplay);
      else
        describe_script_flag_param(kSettingValueLabel, at);
      return true;
    case kScriptPlay:
      apply(s->control, value);
      if (s->wide)
        record_long_setting(s->control, value);
      else
        record_short_setting(s->control, static_cast<int16_t>(value));
      return true;
    default:
      return true;
  }
}

void session_put_paper_settings(ScriptSession* session) {
  for (const PaperSetting& s : kPaperSettings)
    if (s.control != kUseBrushGridSetting) put(session, s);
}

void session_put_brush_grid_setting(ScriptSession* session) { put(session, *setting_of(kUseBrushGridSetting)); }
