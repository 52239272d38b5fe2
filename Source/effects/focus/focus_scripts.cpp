/*
 * Connects the three focus lines to the filter. Each handler passes its record form to handle,
 * which leaves parsing, printing and describing to the float record functions. Playback stores the
 * values in the shared settings and then runs the filter, which takes its parameters from there.
 * The recorders read the same settings after the run, so the values must be stored before it
 * starts.
 */
#include "effects/focus/focus_scripts.h"

#include <cmath>

#include "app/dialogs/dialog_items.h"
#include "app/files/preferences.h"
#include "effects/focus/blur_sharpen.h"
#include "effects/focus/float_records.h"
#include "document/tree/picture.h"
#include "effects/focus/focus_target.h"
#include "scripts/script_registry.h"

namespace {

// Field order is the record's layout: it must agree with values in record_sharpen and with v[0] to
// v[2] in sharpen_script_handler.
constexpr FloatField kSharpenFields[] = {
    {"radius", 1.0, 100.0, 183, 1.0f, 100.0f, 0.5f, 3},
    {"highlight", 0.0, 1.0, 184, 0.0f, 1.0f, 0.01f, 0},
    {"shadow", 0.0, 1.0, 185, 0.0f, 1.0f, 0.01f, 0},
};
// A parsed radius of 0.5 is kept here, while the high pass minimum raises it to 1.0.
constexpr FloatField kSoftenFields[] = {{"radius", 0.0999, 100.0, 183, 1.0f, 100.0f, 0.5f, 3}};
constexpr FloatField kHighPassFields[] = {{"radius", 1.0, 100.0, 183, 1.0f, 100.0f, 0.5f, 3}};
constexpr FloatRecordForm kSharpenRecord{"sharpen", kSharpenOpcode, kSharpenFields, 3};
constexpr FloatRecordForm kSoftenRecord{"soften", kSoftenOpcode, kSoftenFields, 1};
constexpr FloatRecordForm kHighPassRecord{"highpass", kHighPassOpcode, kHighPassFields, 1};

void record_sharpen() {
  const SharpenSettings& s = sharpen_settings();
  const float values[3] = {s.sharpen_radius, s.highlight, s.shadow};
  record_float_record(kSharpenRecord, values);
}
// The form has one field, so the setting's address serves as an array of one float.
void record_highpass() { record_float_record(kHighPassRecord, &sharpen_settings().highpass_radius); }
void record_soften() { record_float_record(kSoftenRecord, &sharpen_settings().soften_radius); }

// Sharpen (mode 2) and high pass (mode 1) played back.
void play_focus_line(int16_t filter, int16_t undo_kind) {
  FocusTarget t;
  if (!choose_focus_target(true, &t)) return;
  clear_user_abort();
  const SharpenSettings& s = sharpen_settings();
  const bool sharpen = filter == kFilterSharpen;
  // High pass has no gains and passes 1.0 for both. A plain target turns merging off, so rows are
  // not blended through the selection mask.
  const FocusPass pass{filter, sharpen ? s.sharpen_radius : s.highpass_radius, sharpen ? s.highlight : 1.0f,
                       sharpen ? s.shadow : 1.0f, static_cast<uint8_t>(t.plain ? 0 : 1)};
  run_focus_pass(t, undo_kind, pass, false, sharpen ? record_sharpen : record_highpass);
}

// The modes every focus line shares; playback stores the values and runs the line.
bool handle(const FloatRecordForm& form, int16_t mode, ScriptSession* session, void* argument,
            void (*play)(const float* values)) {
  // Room for the largest form used here. read_float_record checks no limit, so a form with a
  // fourth field needs a larger array.
  float values[3] = {};
  switch (mode) {
    case kScriptParse:
      return parse_float_record(form, session, static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint:
      return print_float_record(form, session);
    case kScriptPlay:
      if (!read_float_record(form, session, values)) return false;
      // play reports nothing back: the line counts as played even when no target was found or the
      // run was stopped.
      play(values);
      return true;
    case kScriptDescribe:
      return describe_float_record(form, session);
    default:
      return true;
  }
}

}  // namespace

SharpenSettings& sharpen_settings() {
  static SharpenSettings settings;
  return settings;
}

void apply_soften(uint8_t from_script) {
  FocusTarget t;
  if (!choose_focus_target(from_script != 0, &t)) return;
  // A masked layer's transparency spreads with the blur, unless the transparency is kept.
  const bool spread = t.target->layer_flag && t.target->transparency_flag() && !t.mask_editing && !t.alpha_editing &&
                      !preserve_transparency_on();
  clear_user_abort();
  // Read after the target is chosen, and used for both the margin and the pass so that the two
  // agree.
  const float radius = sharpen_settings().soften_radius;
  // A radius of 2.5 gives a margin of 3, the first whole number of pixels that covers the kernel's
  // reach. With a selection the filtered area itself does not grow.
  if (spread || t.alpha_editing)
    spread_focus_area(t, static_cast<int16_t>(std::ceil(radius)), !t.has_selection);
  run_focus_pass(t, kSoftenOpcode, FocusPass{kFilterSoften, radius, 1.0f, 1.0f, static_cast<uint8_t>(t.plain ? 0 : 1)},
                 spread || t.alpha_editing, record_soften);
  clear_user_abort();
}

bool sharpen_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  // The lambda captures nothing, which lets it convert to the plain function pointer that handle
  // expects.
  return handle(kSharpenRecord, mode, session, argument, [](const float* v) {
    SharpenSettings& s = sharpen_settings();
    s.sharpen_radius = v[0];
    s.highlight = v[1];
    s.shadow = v[2];
    play_focus_line(kFilterSharpen, kSharpenOpcode);
  });
}

bool soften_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return handle(kSoftenRecord, mode, session, argument, [](const float* v) {
    sharpen_settings().soften_radius = v[0];
    apply_soften(1);
  });
}

bool highpass_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return handle(kHighPassRecord, mode, session, argument, [](const float* v) {
    sharpen_settings().highpass_radius = v[0];
    play_focus_line(kFilterHighPass, kHighPassOpcode);
  });
}
