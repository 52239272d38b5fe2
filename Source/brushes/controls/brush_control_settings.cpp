#include "brushes/controls/brush_control_settings.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/values/fixed_math.h"
#include "brushes/brush_size.h"
#include "brushes/controls/brush_control_state.h"
#include "brushes/controls/brush_kind.h"
#include "brushes/controls/brush_members.h"
#include "brushes/method_categories.h"
#include "brushes/sessions/variant_commands.h"
#include "commands/control_groups.h"
#include "brushes/controls/brush_control_values.h"
#include "brushes/definition/brush_control_settings_table.h"
#include "brushes/definition/record_fields.h"
#include "brushes/definition/well_dryout.h"
#include "commands/control_binding.h"
#include "brushes/brush_controls.h"
#include "paint/brush_host.h"
#include "paint/brush_substitution.h"
#include "paint/clone_points.h"
#include "paint/dab_rebuild.h"
#include "palettes/property_bar_items.h"
#include "scripts/script_registry.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/script_player.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

using brush_settings::DifferenceStep;
using brush_settings::kDifferenceSteps;
using brush_settings::kMinRadiusFractionControl;
using brush_settings::Step;

// The table row of a setting, and the attribute it carries (the radius row carries two).
struct SettingRow {
  const DifferenceStep* step = nullptr;
  const char* attribute = nullptr;
};

SettingRow row_of(int16_t control) {
  for (const DifferenceStep& s : kDifferenceSteps) {
    if (s.step == Step::kBuildDab || s.step == Step::kMethod) continue;
    if (s.control == control) return {&s, s.attribute};
    if (s.step == Step::kRadius && control == kMinRadiusFractionControl) return {&s, "min-radius-fraction"};
  }
  return {};
}

bool is_long(const DifferenceStep& s) {
  return s.step == Step::kRadius || s.step == Step::kReal || s.step == Step::kWhole || s.step == Step::kDryout;
}

// The keyword of a setting in script text: the attribute with '-' written as '_'.
std::string keyword_of(const char* attribute) {
  std::string word = std::string("brush_") + attribute;
  for (char& c : word)
    if (c == '-') c = '_';
  return word;
}

// A setting's keyword is the script language's for its control index.
std::string keyword_of_control(int16_t control, const char* attribute) {
  const char* keyword = builtin_setting_keyword(control);
  return keyword ? keyword : keyword_of(attribute);
}

// The setting a keyword names, by its table row: "brush_" and the attribute, '-' written '_'.
int16_t control_of_keyword(const std::string& word) {
  if (const int16_t control = builtin_setting_of_keyword(word); control >= 0 && row_of(control).step) return control;
  for (const DifferenceStep& s : kDifferenceSteps) {
    if (s.step == Step::kBuildDab || s.step == Step::kMethod) continue;
    if (keyword_of(s.attribute) == word) return s.control;
    if (s.step == Step::kRadius && keyword_of("min-radius-fraction") == word) return kMinRadiusFractionControl;
  }
  return -1;
}

bool parse_setting(ScriptTextCursor* cursor, ScriptSession* session) {
  if (!cursor || !cursor->line_start) return false;
  const int16_t control = control_of_keyword(script_line_keyword(*cursor));
  if (control < 0) return false;
  ScriptSession* target = cursor->session ? cursor->session : session;
  if (row_of(control).step && is_long(*row_of(control).step)) {
    int32_t value = 0;
    if (!script_parse_fixed_arg(cursor, nullptr, &value, 1, 0) || !script_expect_end_of_line(cursor)) return false;
    session_put_fixed_setting(target, control, value);
    return true;
  }
  return script_parse_short_setting(cursor, target, control);
}

// The parameter row of a setting record: its value.
constexpr int16_t kSettingValueLabel = 520;
constexpr int16_t kPlainDisplay = 3;

bool setting_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  if (mode == kScriptParse) return parse_setting(static_cast<ScriptTextCursor*>(argument), session);
  if (mode == kScriptRegister) return true;
  if (!header) return false;
  const int16_t control = static_cast<int16_t>(header->sub_code & 0xFF);
  const SettingRow r = row_of(control);
  if (!r.step) return false;
  const bool wide = is_long(*r.step);
  const int32_t at = session_tell(session);
  int32_t value = 0;
  if (wide) {
    if (session_get_bytes(session, &value, 4, kScriptLongs) != 0) return false;
  } else {
    int16_t v = 0;
    if (session_get_bytes(session, &v, 2, kScriptWords) != 0) return false;
    value = v;
  }
  switch (mode) {
    case kScriptPrint: {
      char text[64];
      if (wide) std::snprintf(text, sizeof text, " %.5f\n", value / 65536.0);
      else std::snprintf(text, sizeof text, " %d\n", value);
      script_print_line(keyword_of_control(control, r.attribute) + text);
      return true;
    }
    case kScriptDescribe:
      // The value as the table steps it: an on/off bit, a whole 16-bit number or a 16.16 one.
      if (r.step->step == Step::kBit)
        describe_script_flag_param(kSettingValueLabel, at);
      else if (wide)
        describe_script_fixed_param(kSettingValueLabel, at, 1, 0, 0, kPlainDisplay);
      else
        describe_script_short_param(kSettingValueLabel, at, 1, 0);
      return true;
    case kScriptPlay: {
      const bool users_brush = playing_variant_differences(static_cast<const PlaybackNode*>(argument));
      if (play_tool_variant_member(control, value, users_brush)) return true;
      if (play_brush_member_setting(control, value)) return true;
      if (!wide && play_brush_kind_setting(control, static_cast<int16_t>(value))) return true;
      if (!wide && play_clone_setting(control, static_cast<int16_t>(value), users_brush)) return true;
      if (!play_tool_variant_setting(control, value, users_brush)) apply_brush_control_setting(control, value);
      if (wide) record_long_setting(control, value);
      else record_short_setting(control, static_cast<int16_t>(value));
      return true;
    }
    default:
      return true;
  }
}

}  // namespace

namespace {

// Whether one of the fields that a tool's page of the property bar shows records the setting.
bool on_a_tools_page(int16_t setting) {
  if (setting == kSettingBrushSize || setting == kSettingBrushOpacity || setting == kSettingBrushGrain) return true;
  for (int16_t item = 0; item < kBrushBarItemCount; ++item) {
    const int16_t control = brush_bar_item_control(item);
    if (control < 0) continue;
    if (brush_member_of_control(control) == setting) return true;
    const char* attribute = brush_control_attribute(control);
    if (attribute && brush_setting_of_attribute(attribute) == setting) return true;
  }
  return false;
}

bool goes_to_tools_variant(int16_t setting, bool users_brush) {
  return !users_brush && the_brush_substitution().substitute && on_a_tools_page(setting);
}

}  // namespace

// The settings that a tool's own controls change (its size, opacity, grain, jitter and the other
// fields of its property bar page) go to that tool's variant when played while the tool is
// current, as they went live. Those recorded with a brush choice describe the user's brush and
// stay its.
bool play_tool_variant_member(int16_t setting, int32_t value, bool users_brush) {
  if (!is_brush_member(setting) || !goes_to_tools_variant(setting, users_brush)) return false;
  const SubstituteInForAction tool_variant;
  return play_brush_member_setting(setting, value);
}

bool play_tool_variant_setting(int16_t control, int32_t value, bool users_brush) {
  if (!goes_to_tools_variant(control, users_brush)) return false;
  {
    const SubstituteInForAction tool_variant;
    apply_brush_control_setting(control, value);
  }
  // The controls show what the tool's variant took, as after the live change.
  show_brush_field_on_controls(row_of(control).attribute);
  return true;
}

bool is_brush_control_setting(int16_t control) { return row_of(control).step != nullptr; }

bool brush_control_setting_is_long(int16_t control) {
  const SettingRow r = row_of(control);
  return r.step && is_long(*r.step);
}

bool apply_brush_control_setting(int16_t control, int32_t value) {
  const SettingRow r = row_of(control);
  if (!r.step) return false;
  BrushVariantRecord& b = current_brush_variant;
  const BrushParameter& field = record_field(r.attribute);
  switch (r.step->step) {
    case Step::kRadius:
    case Step::kReal:
      set_field_number(b, field, value / 65536.0);
      break;
    case Step::kWhole:
      set_field_number(b, field, value / 65536);
      break;
    case Step::kDryout:
      set_dryout(b, value);
      break;
    case Step::kBit: {
      const uint32_t bits = static_cast<uint32_t>(field_number(b, field));
      set_field_number(b, field, value ? (bits | r.step->bit) : (bits & ~r.step->bit));
      break;
    }
    default:
      set_field_number(b, field, value);
      break;
  }
  // The size also lives on its logarithmic scale: the user's, or while a tool's variant is swapped
  // in, that variant's.
  if (control == r.step->control && r.step->step == Step::kRadius) {
    BrushSizeState& s = brush_size_state();
    (the_brush_substitution().swapped ? s.substitution_radius_log : s.size_log) =
        fixed_log(static_cast<int32_t>(std::lround(b.radius * 65536.0)));
  }
  // The palettes follow: every control that shows the field.
  show_brush_field_on_controls(r.attribute);
  return true;
}

int16_t brush_setting_of_attribute(const char* attribute) {
  if (!attribute) return -1;
  for (const DifferenceStep& s : kDifferenceSteps)
    if (s.attribute && std::string_view(s.attribute) == attribute) return s.control;
  return -1;
}

bool change_brush_control_setting(int16_t control, int32_t value) {
  if (!apply_brush_control_setting(control, value)) return false;
  if (brush_control_setting_is_long(control)) record_long_setting(control, value);
  else record_short_setting(control, static_cast<int16_t>(value));
  return true;
}

bool register_brush_control_settings() {
  bool ok = true;
  for (const DifferenceStep& s : kDifferenceSteps) {
    if (s.step == Step::kBuildDab || s.step == Step::kMethod) continue;
    const int16_t controls[2] = {s.control, s.step == Step::kRadius ? kMinRadiusFractionControl : int16_t{-1}};
    for (int16_t control : controls) {
      if (control < 0) continue;
      const ScriptRecordHeader probe{is_long(s) ? kOpcodeLongSetting : kOpcodeShortSetting, control, 0};
      if (script_setting_handler(probe) == setting_handler) continue;
      const char* attribute = control == kMinRadiusFractionControl ? "min-radius-fraction" : s.attribute;
      if (register_script_setting_handler(control, setting_handler, is_long(s)) != 0) ok = false;
      if (register_script_command_name(keyword_of_control(control, attribute).c_str(), setting_handler) != 0) ok = false;
    }
  }
  return register_brush_member_settings() && ok;
}

void toggle_use_clone_color() {
  const BrushVariantRecord& b = current_brush_variant;
  change_brush_control_setting(kCloneColorSetting, b.clone_sample ? 0 : 1);
  set_bound_controls_short(kUseCloneColorControl, b.clone_sample, false);
  show_clone_colour_state(b);
  // Cloning methods keep their cloning controls whatever the colour comes from.
  enable_clone_controls(get_method_category() == kMethodCategoryCloning || b.clone_sample, false);
}
