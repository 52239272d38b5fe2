#include "brushes/controls/brush_members.h"

#include <cstdio>
#include <map>
#include <string>

#include "brush_variant_record.h"
#include "brushes/controls/brush_control_state.h"
#include "brushes/controls/brush_control_values.h"
#include "brushes/controls/brush_control_settings.h"
#include "brushes/controls/brush_kind.h"
#include "brushes/definition/record_fields.h"
#include "commands/control_binding.h"
#include "commands/control_groups.h"
#include "dabworks.h"
#include "paint/brush_ghost.h"
#include "paint/brush_host.h"
#include "paint/brush_plugins.h"
#include "paint/dab_rebuild.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

// What a member does beyond storing, pushing and recording its value.
enum class Steps : uint8_t {
  kNone,
  kDabModel,      // the dab model of a dab type that has one rebuilds itself
  kDeformable,    // the same, only while the bristles are deformable; the outline is erased
  kDab,           // the whole dab rebuilt when its shape changed
  kDabPreview,    // the same, and the dab preview redrawn with the outline erased
  kAngle,         // the transform updated, the dab preview redrawn, the outline erased
  kAngleRange,    // as the angle, but a drag only moves the value
  kSqueeze,       // as the angle range, but a drag updates the transform and the preview
  kWhole,         // the field holds the nearest whole number, shown as such
  kCommitNoPush,  // the commit records without pushing the value again
  kFlag,          // an on/off switch: a byte, or a bit of a flag word
  kStoreProcs,    // the engine chooses its store procedures again (placement jitter)
};

struct Member {
  int16_t setting;
  int16_t control;
  const char* attribute;
  Steps steps;
  uint32_t bit = 0;  // for a switch kept in a flag word
};

constexpr Member kMembers[] = {
    // Flow and spread.
    {98, 57, "min-flow", Steps::kNone},
    {97, 48, "flow", Steps::kNone},
    {95, 85, "spread", Steps::kNone},
    // Bristles and volume.
    {141, 17, "bristle-random-size", Steps::kDabModel},
    {140, 18, "bristle-random-volume", Steps::kDabModel},
    {139, 16, "bristle-fraction", Steps::kNone},
    {138, 77, "random-size", Steps::kNone},
    {137, 78, "random-volume", Steps::kNone},
    {132, 59, "min-volume", Steps::kCommitNoPush},
    {131, 89, "volume", Steps::kCommitNoPush},
    {130, 83, "smoothness", Steps::kCommitNoPush},
    // Mouse expression whose fields take the value as it stands.
    {102, 64, "mouse-wheel", Steps::kNone},
    {99, 62, "mouse-pressure", Steps::kNone},
    // Digital oil.
    {177, 74, "oil-dirty-mode", Steps::kFlag},
    {176, 73, "oil-subtractive", Steps::kFlag},
    {174, 72, "oil-wetness", Steps::kNone},
    {173, 71, "oil-trailoff", Steps::kNone},
    {172, 70, "oil-clumpiness", Steps::kNone},
    {171, 69, "oil-bristling", Steps::kNone},
    {170, 68, "oil-blend", Steps::kNone},
    {169, 67, "oil-viscosity", Steps::kNone},
    {168, 66, "oil-load", Steps::kNone},
    // Deformable bristles.
    {186, 439, "dm-height_min", Steps::kDeformable},
    {185, 438, "dm-friction", Steps::kDeformable},
    {184, 437, "dm-rigidity", Steps::kDeformable},
    {183, 436, "dm-length", Steps::kDeformable},
    {182, 435, "dm-profile", Steps::kDeformable},
    {181, 434, "dm-roundness", Steps::kDeformable},
    {180, 433, "dm-fanness", Steps::kDeformable},
    // Bristle number, static bristles, rake and dab angle.
    {11, 7, "njitter", Steps::kWhole},
    {62, 8, "scale-size", Steps::kDab},
    {61, 6, "speckle-scale", Steps::kDabPreview},
    {59, 9, "factor", Steps::kDabPreview},
    {60, 5, "rand-rad", Steps::kDabPreview},
    {43, 284, "turn", Steps::kNone},
    {42, 280, "bristle-scale", Steps::kNone},
    {41, 281, "contact-angle", Steps::kNone},
    {39, 283, "behavior-flags", Steps::kFlag, 0x20},
    {38, 282, "pressure-radius", Steps::kFlag},
    {28, 10, "base-angle", Steps::kAngle},
    {29, 11, "delta-angle", Steps::kAngleRange},
    {30, 13, "min-angle", Steps::kAngleRange},
    {31, 12, "thinness", Steps::kSqueeze},
    // Dab placement, spacing and features.
    {8, 152, "jitter", Steps::kStoreProcs},
    {9, 154, "advance", Steps::kNone},
    {175, 15, "boost", Steps::kNone},
    {104, 24, "damping", Steps::kNone},
    {103, 47, "feature-size", Steps::kDabModel},
    {134, 56, "min-feature-size", Steps::kNone},
    {109, 113, "continuous-time-deposition", Steps::kFlag},
    // Paint well.
    {12, 79, "resat", Steps::kNone},
    {13, 14, "bleed", Steps::kNone},
    // Watercolour and diffusion.
    {142, 90, "wetness", Steps::kNone},
    {143, 76, "pickup", Steps::kNone},
    {144, 45, "dry-rate", Steps::kNone},
    {145, 46, "evaporation-threshold", Steps::kNone},
    {146, 28, "diffusion-amount", Steps::kNone},
    {147, 20, "capillary-factor", Steps::kNone},
    {148, 51, "grain-soak-in", Steps::kNone},
    {149, 27, "diffuse-direction-amount", Steps::kNone},
    {150, 25, "diffuse-accurate", Steps::kFlag},
    {167, 26, "delayed-diffuse", Steps::kFlag},
};

const Member* member_of(int16_t setting) {
  for (const Member& m : kMembers)
    if (m.setting == setting) return &m;
  return nullptr;
}

// The members' control values: what the sliders show and the commits record.
std::map<int16_t, int32_t>& held_values() {
  static std::map<int16_t, int32_t> values;
  return values;
}

BrushVariantRecord& edited() { return current_brush_variant; }

int32_t whole_of(int32_t value) { return (value + 0x8000) >> 16; }

// The control value into its field: the float copy, or the nearest whole number.
void store(const Member& m, int32_t value) {
  held_values()[m.setting] = value;
  if (int32_t* shown = brush_control_value_location(m.control)) *shown = value;
  const BrushParameter& field = record_field(m.attribute);
  if (m.steps == Steps::kWhole) set_field_number(edited(), field, whole_of(value));
  else set_field_number(edited(), field, value / 65536.0);
}

void push(const Member& m, int32_t value, bool now) {
  if (m.steps == Steps::kWhole) set_bound_controls_short(m.control, static_cast<int16_t>(whole_of(value)), now);
  else set_bound_controls_long(m.control, value, now);
}

void rebuild_model_of_bristles() {
  if (brush_is_deformable()) rebuild_current_dab_model();
}

void redraw_preview(bool now) {
  redraw_bound_controls(kBrushDabPreviewControl, now);
  erase_current_brush_ghost();
}

bool flag_on(const Member& m) {
  const double v = field_number(edited(), record_field(m.attribute));
  return m.bit ? (static_cast<uint32_t>(v) & m.bit) != 0 : v != 0;
}

void store_flag(const Member& m, bool on) {
  const BrushParameter& field = record_field(m.attribute);
  if (m.bit) {
    const uint32_t bits = static_cast<uint32_t>(field_number(edited(), field));
    set_field_number(edited(), field, on ? (bits | m.bit) : (bits & ~m.bit));
  } else {
    set_field_number(edited(), field, on ? 1 : 0);
  }
}

}  // namespace

bool is_brush_member(int16_t setting) { return member_of(setting) != nullptr; }

int32_t brush_member_value(int16_t setting) {
  const auto found = held_values().find(setting);
  return found == held_values().end() ? 0 : found->second;
}

void apply_brush_member(int16_t setting, int32_t value) {
  const Member* m = member_of(setting);
  if (!m) return;
  if (m->steps == Steps::kFlag) {
    apply_brush_member_flag(setting, value != 0);
    return;
  }
  store(*m, value);
  // A model's rebuild reads the new value: it comes before the controls show it.
  if (m->steps == Steps::kDabModel) rebuild_current_dab_model();
  if (m->steps == Steps::kDeformable) rebuild_model_of_bristles();
  if (m->steps == Steps::kAngle) update_transform();
  push(*m, value, false);
  switch (m->steps) {
    case Steps::kDeformable:
      erase_current_brush_ghost();
      break;
    case Steps::kStoreProcs:
      set_standard_store_level_procs();
      break;
    case Steps::kDab:
      rebuild_brush_if_dab_changed(true);
      break;
    case Steps::kDabPreview:
      rebuild_brush_if_dab_changed(true);
      redraw_preview(false);
      break;
    case Steps::kAngle:
    case Steps::kAngleRange:
    case Steps::kSqueeze:
      if (m->steps == Steps::kAngleRange) update_transform();
      redraw_preview(false);
      break;
    default:
      break;
  }
}

void commit_brush_member(int16_t setting) {
  const Member* m = member_of(setting);
  if (!m || m->steps == Steps::kFlag) return;
  const int32_t value = brush_member_value(setting);
  store(*m, value);
  if (m->steps == Steps::kDabModel) rebuild_current_dab_model();
  record_long_setting(setting, value);
  switch (m->steps) {
    case Steps::kNone:
    case Steps::kDabModel:
    case Steps::kWhole:
    case Steps::kStoreProcs:
      push(*m, value, false);
      break;
    case Steps::kAngle:
      push(*m, value, false);
      rebuild_brush_if_dab_changed(true);
      break;
    case Steps::kDeformable:
    case Steps::kDab:
    case Steps::kAngleRange:
    case Steps::kSqueeze:
      rebuild_brush_if_dab_changed(true);
      break;
    case Steps::kDabPreview:
      rebuild_brush_if_dab_changed(true);
      redraw_preview(false);
      break;
    default:
      break;
  }
}

void live_brush_member(int16_t setting, int32_t value) {
  const Member* m = member_of(setting);
  if (!m || m->steps == Steps::kFlag) return;
  store(*m, value);
  switch (m->steps) {
    case Steps::kDeformable:
      update_transform();
      redraw_bound_controls(kBrushDabPreviewControl, true);
      break;
    case Steps::kDabPreview:
      redraw_bound_controls(kBrushDabPreviewControl, true);
      break;
    case Steps::kAngle:
      update_transform();
      break;
    case Steps::kSqueeze:
      update_transform();
      redraw_bound_controls(kBrushDabPreviewControl, true);
      break;
    default:
      break;
  }
  push(*m, value, true);
  if (m->steps == Steps::kAngle) redraw_preview(true);
}

void apply_brush_member_flag(int16_t setting, bool on) {
  const Member* m = member_of(setting);
  if (!m || m->steps != Steps::kFlag) return;
  store_flag(*m, on);
  record_short_setting(setting, on ? 1 : 0);
  set_bound_controls_bool(m->control, flag_on(*m), false);
}

bool play_brush_member_setting(int16_t setting, int32_t value) {
  const Member* m = member_of(setting);
  if (!m) return false;
  if (m->steps == Steps::kFlag) {
    apply_brush_member_flag(setting, value != 0);
    return true;
  }
  apply_brush_member(setting, value);
  record_long_setting(setting, value);
  return true;
}

namespace {

constexpr int16_t kStrokeSingle = 0;
constexpr int16_t kStrokeMulti = 1;
constexpr int16_t kStrokeRake = 2;
constexpr int16_t kBristleNumberControl = 7;
constexpr int16_t kNewBrushModelLabel = 16;
constexpr int16_t kMultipleBristlesLabel = 17;

// What either stroke-type switch does once the stroke type is set.
void follow_stroke_type() {
  const int16_t s = edited().stroke_type;
  update_dab_type_menu_for_stroke_type();
  enable_bound_controls(s == kStrokeMulti || s == kStrokeRake, kBristleNumberControl, false);
  select_brush_plugin();
}

using SwitchPlay = void (*)(bool on);

bool stroke_type_switch(int16_t mode, ScriptSession* session, void* argument, int16_t setting, int16_t label,
                        SwitchPlay play) {
  int16_t value = 0;
  switch (mode) {
    case kScriptParse:
      return script_parse_checkbox_setting(static_cast<ScriptTextCursor*>(argument), session, setting);
    case kScriptPrint:
      if (session_get_bytes(session, &value, 2, kScriptWords) != kSessionDelivered) return false;
      script_print_checked(builtin_setting_keyword(setting), value);
      return true;
    case kScriptPlay:
      if (session_get_bytes(session, &value, 2, kScriptWords) != kSessionDelivered) return false;
      play(value != 0);
      return true;
    case kScriptDescribe:
      describe_script_flag_param(label, session_tell(session));
      return session_get_bytes(session, &value, 2, kScriptWords) == kSessionDelivered;
    default:
      return true;
  }
}

}  // namespace

bool new_brush_model_setting(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return stroke_type_switch(mode, session, argument, kNewBrushModelSetting, kNewBrushModelLabel, [](bool on) {
    edited().stroke_type = on ? kStrokeRake : kStrokeSingle;
    set_bound_controls_short(kStrokeTypeControl, edited().stroke_type, false);
    enable_rake_controls(edited().stroke_type == kStrokeRake, false);
    follow_stroke_type();
  });
}

bool multiple_bristles_setting(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return stroke_type_switch(mode, session, argument, kMultipleBristlesSetting, kMultipleBristlesLabel, [](bool on) {
    edited().stroke_type = on ? kStrokeMulti : kStrokeSingle;
    enable_rake_controls(false, false);
    follow_stroke_type();
    record_short_setting(kMultipleBristlesSetting, on ? 1 : 0);
  });
}

int16_t brush_member_of_control(int16_t control) {
  for (const Member& m : kMembers)
    if (m.control == control) return m.setting;
  return -1;
}

namespace {

constexpr int16_t kMemberValueLabel = 520;
constexpr int16_t kPlainDisplay = 3;

// A 32-bit member's records in a session: a real number in text, 16.16 in the record.
bool member_setting(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  if (mode == kScriptRegister) return true;
  if (mode == kScriptParse) {
    auto* cursor = static_cast<ScriptTextCursor*>(argument);
    if (!cursor || !cursor->line_start) return false;
    ScriptTextCursor word_cursor = *cursor;
    word_cursor.position = cursor->line_start;
    script_skip_blanks(&word_cursor);
    const int16_t setting = builtin_setting_of_keyword(script_next_word(&word_cursor));
    if (!member_of(setting)) return false;
    int32_t value = 0;
    if (!script_parse_fixed_arg(cursor, nullptr, &value, 1, 0) || !script_expect_end_of_line(cursor)) return false;
    session_put_fixed_setting(cursor->session ? cursor->session : session, setting, value);
    return true;
  }
  if (!header) return false;
  const int16_t setting = static_cast<int16_t>(header->sub_code & 0xFF);
  const int32_t at = session_tell(session);
  int32_t value = 0;
  if (session_get_bytes(session, &value, 4, kScriptLongs) != kSessionDelivered) return false;
  switch (mode) {
    case kScriptPrint: {
      char text[64];
      std::snprintf(text, sizeof text, " %.5f\n", value / 65536.0);
      const char* keyword = builtin_setting_keyword(setting);
      script_print_line(std::string(keyword ? keyword : "") + text);
      return true;
    }
    case kScriptPlay:
      return play_brush_member_setting(setting, value);
    case kScriptDescribe:
      describe_script_fixed_param(kMemberValueLabel, at, 1, 0, 0, kPlainDisplay);
      return true;
    default:
      return true;
  }
}

}  // namespace

bool register_brush_member_settings() {
  bool ok = true;
  for (const Member& m : kMembers) {
    if (m.steps == Steps::kFlag || brush_setting_of_attribute(m.attribute) == m.setting) continue;
    if (register_script_setting_handler(m.setting, member_setting, true) != 0) ok = false;
    if (const char* keyword = builtin_setting_keyword(m.setting))
      if (register_script_command_name(keyword, member_setting) != 0) ok = false;
  }
  return ok;
}
