/*
 * Keeps one mixer brush size in step between a palette slider and the script system. A slider
 * change is stored through a bound pointer and then applied by the change callback. A played
 * script record instead stores the value itself, passes it to the tools, updates the bound
 * controls and records the setting again. Print, play and describe each read the same four-byte
 * value from the session.
 */
#include "color/mixer/mixer_palette.h"

#include <climits>
#include <cmath>

#include "app/dialogs/legacy_slider.h"
#include "color/color_commands.h"
#include "color/mixer/mixer_pad.h"
#include "commands/control_binding.h"
#include "commands/slider_procedures.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

constexpr int16_t kPercentDisplay = 1;
constexpr int16_t kSizeLabel = 27;  // string list 24

// The slider writes the size itself; the change then reaches both brush tools.
void bind_mixer_brush_size(LegacySlider* slider) {
  // The slider keeps this address, so the referenced variable must outlive it.
  if (slider) slider->value_ptr = &mixer_brush_size();
}

int mixer_brush_size_changed() {
  apply_mixer_brush_size();
  return 1;
}

const char* keyword() {
  const char* k = builtin_setting_keyword(kMixerBrushSizeSetting);
  return k ? k : "mixer_brush_size_slider";
}

}  // namespace

void init_mixer_palette_objects() {
  register_slider_procedures("Set Mixer Brush Size", bind_mixer_brush_size, mixer_brush_size_changed);
}

bool mixer_brush_size_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int32_t value = 0;
  switch (mode) {
    case kScriptParse: {
      // The null test must come first because the cursor's own session, when set, takes precedence
      // over the argument.
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      return cursor && script_parse_long_setting(cursor, cursor->session ? cursor->session : session,
                                                 kMixerBrushSizeSetting, kPercentDisplay);
    }
    case kScriptPrint:
      if (session_get_bytes(session, &value, 4, kScriptLongs) != kSessionDelivered) return false;
      script_print_long_setting(keyword(), value, kPercentDisplay);
      return true;
    case kScriptPlay:
      if (session_get_bytes(session, &value, 4, kScriptLongs) != kSessionDelivered) return false;
      mixer_brush_size() = value;
      // The stored long is 16.16 fixed point: 32768 becomes 0.5. Dividing by an integer would turn
      // sizes below 1.0 into 0.
      set_mixer_tools_brush_size(static_cast<float>(value / 65536.0));
      set_bound_controls_long(kMixerBrushSizeControl, value, true);
      set_bound_controls_long(kMixerBrushSizeControl, value, false);
      record_long_setting(kMixerBrushSizeSetting, value);
      return true;
    case kScriptDescribe:
      // The position is taken before the read below moves past the value.
      describe_script_fixed_param(kSizeLabel, session_tell(session), 0, 0x10000, 655, 0);
      return session_get_bytes(session, &value, 4, kScriptLongs) == kSessionDelivered;
    // Other modes succeed without reading anything.
    default: return true;
  }
}
