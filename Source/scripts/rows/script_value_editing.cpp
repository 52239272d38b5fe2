#include "scripts/rows/script_value_editing.h"

#include <cstring>

#include "scripts/rows/script_list.h"
#include "scripts/rows/script_list_state.h"
#include "scripts/rows/script_row_walk.h"
#include "scripts/rows/script_value_dialogs.h"
#include "scripts/script_library.h"
#include "scripts/session_script.h"

namespace {

constexpr int32_t kTextBuffer = 256;

template <typename T>
bool read_value(ScriptSession* s, T* v, int32_t n, int16_t conversion) {
  return session_get_bytes(s, v, n, conversion) == kSessionDelivered;
}

// Reads the value of the kind at the session's position, edits it and writes it back in place.
template <typename T, typename Edit>
void edit_in_place(ScriptSession* s, int32_t position, int32_t n, int16_t conversion, Edit edit) {
  T v{};
  if (!read_value(s, &v, n, conversion) || !edit(&v)) return;
  if (session_seek_stream(s, position)) session_overwrite_bytes(s, &v, n, conversion);
}

// A length-prefixed text of the data block, which may change its stored size.
void edit_text_block(ScriptSession* s, const ScriptParamDescription& d, int16_t row_number) {
  if (d.length < 2 || d.length > kTextBuffer) return;
  unsigned char text[kTextBuffer] = {};
  if (!read_value(s, text, d.length, kScriptRaw) || text[0] >= d.length) return;
  if (!edit_text_value(d.label, text)) return;
  int32_t size = text[0] + 1;
  if (size % 2) text[size++] = 0;
  const int32_t change = size - d.length;
  if (change != 0) {
    // The record that owns the text grows or shrinks with it.
    ScriptRowTargets& t = script_row_targets();
    t.row = row_number;
    t.owner_position = -1;
    ScriptRowWalk& walk = script_row_walk();
    ScriptSession* working = walk.session;
    walk.session = nullptr;
    walk_session_parameters(script_list_state().shown_script, find_row_owner, 1, true);
    walk.session = working;
    if (t.owner_position < 0 || !session_seek_stream(s, t.owner_position)) return;
    ScriptRecordHeader h;
    if (session_get_bytes(s, &h, kRecordHeaderBytes, kScriptHeader) != kSessionDelivered) return;
    h.length += change;
    if (!session_seek_stream(s, t.owner_position)) return;
    session_overwrite_bytes(s, &h, kRecordHeaderBytes, kScriptHeader);
    const bool moved = change > 0 ? session_insert_bytes(s, d.position, text, change)
                                  : session_remove_bytes(s, d.position, -change);
    if (!moved) return;
  }
  if (session_seek_stream(s, d.position)) session_overwrite_bytes(s, text, size, kScriptRaw);
}

}  // namespace

void edit_row_value(const ScriptParamDescription& d, int16_t row_number, int32_t row_count) {
  const int16_t shown = script_list_state().shown_script;
  ScriptSession* s = shown >= 0 ? open_session(script_storage_kind, shown, kScriptStream, nullptr) : nullptr;
  if (!s) return;
  s->flags |= kSessionOpen;
  ScriptRowWalk& walk = script_row_walk();
  ScriptSession* kept = walk.session;
  walk.session = s;
  if (session_seek_stream(s, d.position)) {
    const unsigned char* label = d.label;
    const int32_t at = d.position;
    switch (d.kind) {
      case kParamByteFlag:
        edit_in_place<int8_t>(s, at, 1, kScriptRaw, [&](int8_t* v) {
          int16_t wide = *v;
          if (!edit_flag_value(label, &wide)) return false;
          *v = static_cast<int8_t>(wide);
          return true;
        });
        break;
      case kParamFlag:
        edit_in_place<int16_t>(s, at, 2, kScriptWords, [&](int16_t* v) { return edit_flag_value(label, v); });
        break;
      case kParamChoice:
      case kParamScaledShort:
        // Their word fields hold a label index and a count or display, never a range.
        edit_in_place<int16_t>(s, at, 2, kScriptWords, [&](int16_t* v) { return edit_short_value(label, v, 1, 0); });
        break;
      case kParamMenuItem:
        edit_in_place<int16_t>(s, at, 2, kScriptWords,
                               [&](int16_t* v) { return edit_menu_item_value(label, v, static_cast<int16_t>(d.word_b)); });
        break;
      case kParamShort:
        edit_in_place<int16_t>(s, at, 2, kScriptWords, [&](int16_t* v) {
          return edit_short_value(label, v, d.word_a, static_cast<int16_t>(d.word_b));
        });
        break;
      case kParamUnsignedShort:
        edit_in_place<uint16_t>(s, at, 2, kScriptWords, [&](uint16_t* v) {
          int32_t wide = *v;
          if (!edit_long_value(label, &wide, d.long_a, d.long_b) || wide < 0 || wide > 0xFFFF) return false;
          *v = static_cast<uint16_t>(wide);
          return true;
        });
        break;
      case kParamFixed:
      case kParamInt:
        edit_in_place<int32_t>(s, at, 4, kScriptLongs,
                               [&](int32_t* v) { return edit_fixed_value(label, v, d.long_a, d.long_b); });
        break;
      case kParamExtended:
      case kParamDouble:
        edit_in_place<double>(s, at, 8, kScriptExtended,
                              [&](double* v) { return edit_double_value(label, v, d.real_a, d.real_b); });
        break;
      case kParamFixedFloat:
      case kParamFloat:
        edit_in_place<float>(s, at, 4, kScriptFloats,
                             [&](float* v) { return edit_float_value(label, v, d.real_a, d.real_b); });
        break;
      case kParamLong:
        edit_in_place<int32_t>(s, at, 4, kScriptLongs,
                               [&](int32_t* v) { return edit_long_value(label, v, d.long_a, d.long_b); });
        break;
      case kParamFract:
        edit_in_place<int32_t>(s, at, 4, kScriptLongs,
                               [&](int32_t* v) { return edit_fract_value(label, v, d.long_a, d.long_b); });
        break;
      case kParamColor:
        edit_in_place<int32_t>(s, at, 4, kScriptColours, [&](int32_t* v) { return edit_color_value(v); });
        break;
      case kParamDataBlock:
        edit_text_block(s, d, row_number);
        break;
      default:
        break;
    }
  }
  walk.session = kept;
  release_session_storage(s);
  free_session(s);
  redraw_script_row(row_number, row_count);
}
