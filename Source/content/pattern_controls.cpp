/*
 * Keeps the current pattern's tiling type, offset and scale in step with the bound controls and
 * the session record. The offset is held as a 16.16 fraction in current_pattern_state, and the
 * pixel shift in wrap_values[1] is derived from it again when type, offset or scale changes. The
 * apply functions update pattern and controls without recording, so sliders can call them
 * repeatedly; set_pattern_type, finish_pattern_offset and reload_pattern_at_scale also record.
 * Types run from 1 to 3 in the pattern and from 0 to 2 in the record.
 */
#include "content/pattern_controls.h"

#include <cstdio>

#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "commands/control_binding.h"
#include "commands/slider_procedures.h"
#include "content/nozzle_selector.h"
#include "content/paper_settings.h"
#include "content/pattern_selector.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/picture.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

constexpr int32_t kArrowCursor = -1;
constexpr int16_t kTypeLabel = 377, kOffsetLabel = 380;
// Covers the header and the 6 bytes that put_options writes after it.
constexpr int32_t kOptionsRecordLength = 14;

// The pattern's pixel offset from the current fraction; false for type 1 or no pattern.
bool follow_offset_fraction() {
  picture* pattern = current_pattern_picture();
  if (!pattern || pattern->wrap_values[0] == 1) return false;
  pattern->wrap_values[1] = pattern_offset_pixels(pattern_offset_fraction(), pattern->wrap_values[0],
                                                  pattern->height, pattern->width);
  return true;
}

void put_options(ScriptSession* session, int16_t type_index, int32_t fraction) {
  const ScriptRecordHeader header{kPatternOptionsOpcode, 0, kOptionsRecordLength};
  put_or_record(session, &header, kRecordHeaderBytes, kScriptHeader);
  put_or_record(session, &type_index, 2, kScriptWords);
  put_or_record(session, &fraction, 4, kScriptLongs);
}

bool read_options(ScriptSession* session, int16_t* type_index, int32_t* fraction) {
  return session_get_bytes(session, type_index, 2, kScriptWords) == kSessionDelivered &&
         session_get_bytes(session, fraction, 4, kScriptLongs) == kSessionDelivered;
}

// The palette's sliders edit the program-wide values themselves; while one is dragged the preview
// follows, and the release commits the value through the slider's command, which records it.
void link_offset_slider(LegacySlider* slider) {
  // The slider changes the shared fraction directly, so offset_slider_moved has no value to fetch
  // and just applies it.
  if (slider) slider->value_ptr = &current_pattern_state().offset_fraction;
}

void link_scale_slider(LegacySlider* slider) {
  if (slider) slider->value_ptr = &current_pattern_state().scale;
}

int offset_slider_moved() {
  apply_pattern_offset();
  return 1;
}

int scale_slider_moved() {
  apply_pattern_scale();
  return 1;
}

}  // namespace

int16_t pattern_offset_pixels(int32_t fraction, int16_t type, int16_t height, int16_t width) {
  // Type 2 shifts along the width and type 3 along the height; any other type gives 0. Adding
  // 0x8000 rounds to the nearest pixel: 0x4000 of 50 pixels is 12.5 and gives 13.
  const int32_t side = type == 2 ? width : type == 3 ? height : 0;
  return static_cast<int16_t>((static_cast<int64_t>(fraction) * side + 0x8000) >> 16);
}

void set_pattern_type(int16_t index) {
  picture* pattern = current_pattern_picture();
  if (!pattern) return;
  pattern->wrap_values[0] = static_cast<int16_t>(index + 1);
  // The current pattern may itself be a document, in which case the new type counts as a change to
  // that document.
  if (auto* document = dynamic_cast<canvas*>(pattern); document && document->is_canvas)
    set_document_changed(document->document_changed, true);
  redraw_bound_controls(kPatternPreviewControl, false);
  // The plain tiling has no shift, so the fraction is dropped and a later change of type starts
  // from 0. For the other two the shift is worked out again, because it is now measured along a
  // different side.
  if (index == 0) {
    current_pattern_state().offset_fraction = 0;
    pattern->wrap_values[1] = 0;
    set_bound_controls_long(kPatternOffsetControl, 0, false);
  } else {
    follow_offset_fraction();
  }
  set_bound_controls_short(kPatternTypeControl, index, false);
  record_pattern_options();
}

void set_pattern_offset(int32_t fraction) {
  // Stored even when there is no pattern or its type is 1, so that a following set_pattern_type
  // finds it.
  current_pattern_state().offset_fraction = fraction;
  if (!follow_offset_fraction()) return;
  set_bound_controls_long(kPatternOffsetControl, fraction, false);
  redraw_bound_controls(kPatternPreviewControl, false);
}

void finish_pattern_offset() {
  if (!follow_offset_fraction()) return;
  set_cursor_by_id(kArrowCursor, 0);
  redraw_bound_controls(kPatternPreviewControl, false);
  record_pattern_options();
}

void apply_pattern_offset() {
  if (!follow_offset_fraction()) return;
  redraw_bound_controls(kPatternPreviewControl, true);
  set_bound_controls_long(kPatternOffsetControl, pattern_offset_fraction(), true);
}

// The type and the fraction are carried across the reload, so that choices made since the pattern
// was picked stay in force. The pixel shift is then derived from the new height and width.
// s.pattern is tested again after loading; without a pattern the row and column controls show 0.
void apply_pattern_scale() {
  CurrentPatternState& s = current_pattern_state();
  const int16_t type = s.pattern ? s.pattern->wrap_values[0] : 1;
  const int32_t fraction = s.offset_fraction;
  load_library_pattern(s.name, &s.reference, false);
  s.offset_fraction = fraction;
  if (s.pattern) {
    s.pattern->wrap_values[0] = type;
    s.pattern->wrap_values[1] = pattern_offset_pixels(fraction, type, s.pattern->height, s.pattern->width);
  }
  set_cursor_by_id(kArrowCursor, 0);
  redraw_bound_controls(kPatternPreviewControl, true);
  set_bound_controls_short(kPatternRowsControl, s.pattern ? s.pattern->height : 0, true);
  set_bound_controls_short(kPatternColumnsControl, s.pattern ? s.pattern->width : 0, true);
  set_bound_controls_long(kPatternScaleControl, s.scale, true);
}

void reload_pattern_at_scale() {
  apply_pattern_scale();
  // The slider callback uses apply_pattern_scale alone, so dragging does not add a record for
  // every step.
  record_long_setting(kPatternScaleSetting, pattern_scale());
}

void register_pattern_sliders() {
  register_slider_procedures("Set Pattern Offset", link_offset_slider, offset_slider_moved);
  register_slider_procedures("Set Pattern Scale", link_scale_slider, scale_slider_moved);
}

void refresh_pattern_type_controls() {
  picture* pattern = current_pattern_picture();
  set_bound_controls_short(kPatternTypeControl, pattern ? static_cast<int16_t>(pattern->wrap_values[0] - 1) : 1, false);
  set_bound_controls_long(kPatternScaleControl, pattern_scale(), false);
}

void choose_pattern_cell(int16_t index) {
  CPatternSelector* selector = pattern_selector();
  // An index outside the cells is ignored. The selection has to be set first, as ApplySelection is
  // given no index.
  if (index < 0 || index >= selector->cell_count) return;
  selector->SetSelection(index);
  selector->ApplySelection();
}

void choose_nozzle_cell(int16_t index) {
  CNozzleSelector* selector = nozzle_selector();
  if (index < 0 || index >= selector->cell_count) return;
  selector->SetSelection(index);
  selector->ApplySelection();
}

void record_pattern_options() {
  picture* pattern = current_pattern_picture();
  if (!pattern || !any_session_recording()) return;
  // Passes no particular session, unlike write_pattern_options, which puts the same record into
  // the one it is given.
  put_options(nullptr, static_cast<int16_t>(pattern->wrap_values[0] - 1), pattern_offset_fraction());
}

void write_pattern_options(ScriptSession* session) {
  picture* pattern = current_pattern_picture();
  if (!pattern || !session) return;
  put_options(session, static_cast<int16_t>(pattern->wrap_values[0] - 1), pattern_offset_fraction());
}

bool pattern_options_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int16_t type = 0;
      int32_t offset = 0;
      if (!cursor || !script_parse_short_arg(cursor, "pattern_type", &type, 0, 2) ||
          !script_parse_fixed_arg(cursor, "offset", &offset, 0.0, 1.0) || !script_expect_end_of_line(cursor))
        return false;
      // The parsed type already counts from 0, as the record does, so nothing is added to it.
      put_options(cursor->session ? cursor->session : session, type, offset);
      return true;
    }
    case kScriptPrint: {
      int16_t type = 0;
      int32_t offset = 0;
      if (!read_options(session, &type, &offset)) return false;
      char line[96];
      std::snprintf(line, sizeof line, "pattern_options pattern_type %d offset %5.3f\n", type, offset / 65536.0);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      int16_t type = 0;
      int32_t offset = 0;
      if (!read_options(session, &type, &offset)) return false;
      // The offset goes first because set_pattern_type derives the pixel shift from the stored
      // fraction and then records both. In the other order, type 0 would clear the fraction and
      // the offset would set it again.
      set_pattern_offset(offset);
      set_pattern_type(type);
      return true;
    }
    case kScriptDescribe: {
      if (!header) return false;
      const int32_t at = session_tell(session);
      describe_script_choice_param(kTypeLabel, at, 3);
      // The offset lies 2 bytes on, behind the type index. Its step, 0x10000 / 100, is 655, about
      // one percent.
      describe_script_fixed_param(kOffsetLabel, at + 2, 0, 0x10000, 0x10000 / 100, 3);
      return true;
    }
    default:
      return true;
  }
}
