/*
 * Carries paper, nozzle and pattern settings between the program and session scripts: parsed from
 * text, written as records, printed, described and played. One table says which settings exist and
 * how wide each value is, and a single handler serves them all, finding the entry by keyword when
 * parsing and by the record's sub code otherwise. Playing changes the shared state and then
 * refreshes what depends on it, such as the installed paper or the nozzle picture. The grain
 * origin has a record and a handler of its own.
 */
#include "content/paper_settings.h"

#include <cstdio>
#include <string>

#include "commands/control_binding.h"
#include "commands/event_change_flags.h"
#include "content/current_nozzle.h"
#include "content/nozzle_commands.h"
#include "content/nozzle_selector.h"
#include "content/pattern_controls.h"
#include "content/pattern_selector.h"
#include "document/tree/document_globals.h"
#include "paint/clone_points.h"
#include "content/library_commands.h"
#include "content/current_paper.h"
#include "content/papers/paper_commands.h"
#include "content/papers/paper_library.h"
#include "content/papers/paper_scripts.h"
#include "QZStringUTF8.h"
#include "content/papers/paper_grain.h"
#include "content/nozzle_selector.h"
#include "content/papers/paper_selector.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/recording.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_player.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_fixed.h"

namespace {

// Real settings show as a real number with five decimals.
constexpr int16_t kRealDisplay = 3;
// The sliders' range as the Script List offers it: 0.25 to 4.0 in steps of 0.01.
constexpr int32_t kSliderLowest = 0x4000;
constexpr int32_t kSliderHighest = 0x40000;
// A step of 0.01 in 16.16 is 655.36, cut to 655.
constexpr int32_t kSliderStep = 655;

// The width decides the record's size as well as the text form. Writing, parsing and reading all
// go by it, or a reader would take two bytes where four were written.
struct PaperSetting {
  int16_t control;
  bool wide;      // 16.16 in four bytes; otherwise an on/off value in two
  int16_t label;  // of the parameter label list
};

// An entry added here also needs its case in current_value and in play; without them it would be
// written as 0 and ignored when played.
constexpr PaperSetting kPaperSettings[] = {
    {kGrainInvertedSetting, false, 230},   {kDirectionalGrainSetting, false, 504}, {kPaperScaleSetting, true, 231},
    {kPaperBrightnessSetting, true, 231},  {kPaperContrastSetting, true, 231},     {kUseBrushGridSetting, false, 267},
    {kNozzleScaleSetting, true, 339},      {kPatternScaleSetting, true, 342},
};

// Null for a code outside the table, which parse and the handler turn into false.
const PaperSetting* setting_of(int16_t control) {
  for (const PaperSetting& s : kPaperSettings)
    if (s.control == control) return &s;
  return nullptr;
}

int32_t current_value(int16_t control) {
  switch (control) {
    case kGrainInvertedSetting: return paper_grain_inverted();
    case kDirectionalGrainSetting: return paper_directional_grain();
    case kPaperScaleSetting: return paper_scale();
    case kPaperBrightnessSetting: return paper_brightness();
    case kPaperContrastSetting: return paper_contrast();
    case kUseBrushGridSetting: return current_nozzle_state().use_brush_grid;
    case kNozzleScaleSetting: return nozzle_scale();
    case kPatternScaleSetting: return pattern_scale();
    default: return 0;
  }
}

// A real setting played: the paper takes it and is installed again under it.
void play_grain_value(int32_t PaperGrainSettings::*field, int16_t shown_on, int32_t value) {
  // The member pointer lets scale, brightness and contrast share these steps. The value is stored
  // first, so that the paper is installed with it.
  current_grain_settings().*field = value;
  set_bound_controls_long(shown_on, value, false);
  reinstall_current_paper();
}

// Plays the value read; every setting played is recorded again, as a recording under way would
// have recorded the change.
void play(int16_t control, int32_t value, const PlaybackNode* node) {
  PaperGrainSettings& grain = current_grain_settings();
  switch (control) {
    case kGrainInvertedSetting:
      // The installed grain is turned over only when the switch changes.
      if ((grain.inverted != 0) != (value != 0)) {
        // Old and new value are compared as on or off, so a played 5 counts the same as 1. Turning
        // the grain over without a change would leave it opposite to the switch.
        grain.inverted = value != 0 ? 1 : 0;
        set_bound_controls_bool(kPaperInvertGrainControl, grain.inverted != 0, false);
        invert_paper_grain();
        event_change_flags |= kPaperChangedEventFlag;
      }
      // Outside the test above: the setting is recorded even when it changed nothing.
      record_short_setting(control, static_cast<int16_t>(value));
      return;
    case kDirectionalGrainSetting:
      paper_controls_state().directional_grain = value != 0 ? 1 : 0;
      set_bound_controls_bool(kPaperDirectionalGrainControl, value != 0, false);
      record_short_setting(control, static_cast<int16_t>(value));
      return;
    case kPaperScaleSetting:
      // A script played onto a picture of another size scales the grain with it.
      if (node && node->mapping_active) value = tbx_fixed_mul(value, node->scale_h);
      // Under a mapping the value is already the product here: a scale of 1.5 (0x18000) with
      // scale_h at 2.0 (0x20000) becomes 3.0 (0x30000), and that is what gets stored, shown and
      // recorded.
      play_grain_value(&PaperGrainSettings::scale, kPaperScaleControl, value);
      record_long_setting(control, value);
      return;
    case kPaperBrightnessSetting:
      play_grain_value(&PaperGrainSettings::brightness, kPaperBrightnessControl, value);
      record_long_setting(control, value);
      return;
    case kPaperContrastSetting:
      play_grain_value(&PaperGrainSettings::contrast, kPaperContrastControl, value);
      record_long_setting(control, value);
      return;
    case kUseBrushGridSetting: {
      const bool on = value != 0;
      store_nozzle_use_brush_grid(on);
      record_short_setting(control, on ? 1 : 0);
      set_bound_controls_bool(kNozzleUseBrushGridControl, on, true);
      return;
    }
    case kNozzleScaleSetting: {
      // The nozzle is read again at the scale, scaled with the picture a script is mapped onto.
      if (node && node->mapping_active) value = tbx_fixed_mul(value, node->scale_h);
      // Stored before the reload, which reads the scale from the state. The reload also records
      // the setting, so recording it here as well would put it into a session twice.
      current_nozzle_state().scale = value;
      reload_nozzle_at_scale();
      set_bound_controls_long(kNozzleScaleControl, value, false);
      return;
    }
    case kPatternScaleSetting: {
      if (node && node->mapping_active) value = tbx_fixed_mul(value, node->scale_h);
      CurrentPatternState& pattern = current_pattern_state();
      pattern.scale = value;
      // The first test matters when no pattern is loaded: a null pattern would equal an empty
      // clone source and reset the clone points for nothing.
      if (pattern.pattern && clone_source == pattern.pattern) reset_clone_points();
      set_bound_controls_long(kPatternScaleControl, value, false);
      reload_pattern_at_scale();
      return;
    }
    default: return;
  }
}

void put(ScriptSession* session, const PaperSetting& s) {
  if (s.wide)
    session_put_long_setting(session, s.control, current_value(s.control));
  else
    session_put_short_setting(session, s.control, static_cast<int16_t>(current_value(s.control)));
}

bool parse(ScriptTextCursor* cursor, ScriptSession* session) {
  // The handler answers for several keywords, so the keyword is read again from the start of the
  // line to find out which setting is meant.
  if (!cursor || !cursor->line_start) return false;
  const PaperSetting* s = setting_of(builtin_setting_of_keyword(script_line_keyword(*cursor)));
  if (!s) return false;
  ScriptSession* target = cursor->session ? cursor->session : session;
  if (!s->wide) return script_parse_checkbox_setting(cursor, target, s->control);
  return script_parse_long_setting(cursor, target, s->control, kRealDisplay);
}

// The grain_position record: the operation (0 to 2) and the grain origin's row and column.
constexpr int16_t kGrainPositionOpcode = 86;
// The length counts the header too: three words of two bytes make up 6 of the 14.
constexpr int32_t kGrainPositionLength = 14;
constexpr int16_t kOriginLimit = 30000;

void put_grain_position(ScriptSession* session, const int16_t values[3]) {
  const ScriptRecordHeader header{kGrainPositionOpcode, 0, kGrainPositionLength};
  // Without a session the record goes to the recording ones. In both branches the header goes
  // before the words, the order in which a reader takes them.
  if (session) {
    session_put_bytes(session, &header, kRecordHeaderBytes, kScriptHeader);
    session_put_bytes(session, values, 6, kScriptWords);
  } else {
    record_to_all_sessions(&header, kRecordHeaderBytes, kScriptHeader);
    record_to_all_sessions(values, 6, kScriptWords);
  }
}

bool read_word(ScriptSession* session, int16_t* value) {
  return session_get_bytes(session, value, 2, kScriptWords) == kSessionDelivered;
}

}  // namespace

bool paper_setting_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  // Parsing and registering have no record to read, so both are answered before a header is
  // demanded.
  if (mode == kScriptParse) return parse(static_cast<ScriptTextCursor*>(argument), session);
  if (mode == kScriptRegister) return true;
  if (!header) return false;
  const PaperSetting* s = setting_of(static_cast<int16_t>(header->sub_code & 0xFF));
  if (!s) return false;
  // Taken before the value is read, so that the description points at the value's own place in the
  // session.
  const int32_t at = session_tell(session);
  // Describing does not return here: it goes on to read the value, which moves the session past
  // the record's data as in the other modes.
  if (mode == kScriptDescribe) {
    if (s->wide)
      describe_script_fixed_param(s->label, at, kSliderLowest, kSliderHighest, kSliderStep, 0);
    else
      describe_script_flag_param(s->label, at);
  }
  int32_t value = 0;
  if (s->wide) {
    if (session_get_bytes(session, &value, 4, kScriptLongs) != kSessionDelivered) return false;
  } else {
    // Read into 16 bits and then widened, which keeps the sign whatever the byte order.
    int16_t v = 0;
    if (!read_word(session, &v)) return false;
    value = v;
  }
  const char* keyword = builtin_setting_keyword(s->control);
  switch (mode) {
    case kScriptPrint:
      if (s->wide)
        script_print_long_setting(keyword ? keyword : "", value, kRealDisplay);
      else
        script_print_checked(keyword ? keyword : "", static_cast<int16_t>(value));
      return true;
    case kScriptPlay:
      play(s->control, value, static_cast<const PlaybackNode*>(argument));
      return true;
    default:
      return true;
  }
}

bool grain_position_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  int16_t values[3] = {};  // operation, row, column
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // Read wide, so that a number beyond the 16 bits is clamped into its limits, not refused.
      int32_t wide[3] = {};
      if (!cursor || !script_parse_long_arg(cursor, "oper", &wide[0], 0, 2) ||
          !script_parse_long_arg(cursor, "row", &wide[1], 0, kOriginLimit) ||
          !script_parse_long_arg(cursor, "column", &wide[2], 0, kOriginLimit) || !script_expect_end_of_line(cursor))
        return false;
      // The parse limits of 2 and 30000 fit in 16 bits, so narrowing loses nothing.
      for (int i = 0; i < 3; ++i) values[i] = static_cast<int16_t>(wide[i]);
      put_grain_position(cursor->session ? cursor->session : session, values);
      return true;
    }
    case kScriptPrint: {
      if (!header) return false;
      for (int16_t& v : values)
        if (!read_word(session, &v)) return false;
      // The fixed text takes 34 characters with the newline and the three numbers at most 6 each,
      // 52 in all, so the line is not cut.
      char line[96];
      std::snprintf(line, sizeof line, "grain_position oper %d row %d column %d\n", values[0], values[1], values[2]);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      if (!header) return false;
      for (int16_t& v : values)
        if (!read_word(session, &v)) return false;
      // The operation is carried along; only the origin moves, and the grain is not installed again.
      PaperGrainOrigin& origin = installed_grain_origin();
      origin.row = values[1];
      origin.column = values[2];
      // The null session sends the played position to the sessions being recorded, together with
      // the operation it came with.
      put_grain_position(nullptr, values);
      return true;
    }
    case kScriptDescribe: {
      if (!header) return false;
      // Each description takes the session's position before its word is read; the other way round
      // it would point at the next value.
      describe_script_short_param(227, session_tell(session), 0, 2);
      if (!read_word(session, &values[0])) return false;
      describe_script_short_param(228, session_tell(session), 1, 0);
      if (!read_word(session, &values[1])) return false;
      describe_script_short_param(229, session_tell(session), 1, 0);
      return read_word(session, &values[2]);
    }
    default:
      return true;
  }
}

void session_put_paper_settings(ScriptSession* session) {
  PStr255 paper = {};
  current_paper_name_pstring(paper);
  // The paper comes first because choosing one brings back its own settings; the five settings
  // written after it then have the last word.
  put_texture_record(session, current_paper_library_name(), paper);
  // The paper's own settings: the grid and the library scales go elsewhere or not at all.
  for (const PaperSetting& s : kPaperSettings)
    if (s.control != kUseBrushGridSetting && s.control != kNozzleScaleSetting && s.control != kPatternScaleSetting)
      put(session, s);
}

void record_paper_grain_settings() {
  // What choosing a paper brings back with it: the settings it was left with.
  for (const PaperSetting& s : kPaperSettings) {
    // Four of the eight settings are recorded: directional grain is left out along with the grid
    // and the library scales. The inverted switch goes as a short, the other three as 16.16 longs.
    if (s.control == kGrainInvertedSetting)
      record_short_setting(s.control, static_cast<int16_t>(current_value(s.control)));
    else if (s.control == kPaperScaleSetting || s.control == kPaperBrightnessSetting || s.control == kPaperContrastSetting)
      record_long_setting(s.control, current_value(s.control));
  }
}

// The lookup is used without a null test, so the grid setting must keep its entry in the table.
void session_put_brush_grid_setting(ScriptSession* session) { put(session, *setting_of(kUseBrushGridSetting)); }
