/*
 * Turns each row of a script into a description (label, kind, bounds, position, length) and hands
 * it to the row walk's callback. The typed reporters differ in which description fields they fill.
 * Most go through one template, which fetches the label, runs the fill step and passes the result
 * on; command, setting and menu rows find their labels in other ways and do the same steps by
 * hand. The shared row walk holds the depth, the opened flags, the callback and the running row
 * count, so it has to be set up before a reporter is called.
 */
#include "scripts/rows/param_reporters.h"

#include <cstring>

#include "app/text/string_lists.h"
#include "scripts/rows/script_row_walk.h"
#include "scripts/session_script.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "tbx_resource.h"

namespace {

// Labels are length-prefixed strings. The length byte is cut to the limit together with the text,
// so it agrees with the bytes copied.
void store_label(ScriptParamDescription* d, const unsigned char* text) {
  const uint8_t n = text[0] > kParamLabelLimit ? kParamLabelLimit : text[0];
  d->label[0] = n;
  std::memcpy(d->label + 1, text + 1, n);
}

// With only_when_present set, an index the list lacks gives an empty label instead of a lookup.
// Command and setting rows ask for this, since their index comes from the script's opcode or
// control number.
void list_label(ScriptParamDescription* d, int16_t list, int16_t index, bool only_when_present) {
  unsigned char text[256] = {};
  if (!only_when_present || indexed_pstring_exists(list, index)) get_indexed_pstring(text, list, index);
  store_label(d, text);
}

// The menu's resource name, or its title when the resource has none; the item count of the menu.
void menu_label(ScriptParamDescription* d, int16_t menu_id, uint16_t* items) {
  unsigned char name[256] = {};
  if (TbxHandle h = tbx_find_resource(fourcc("MENU"), menu_id)) {
    tbx_read_resource_info(h, nullptr, nullptr, name);
    // The title's length byte sits at offset 14 of the menu data, so more than 15 bytes are needed
    // for that byte and at least one character.
    if (name[0] == 0 && *h && tbx_get_handle_size(h) > 15) {
      const auto* p = reinterpret_cast<const unsigned char*>(*h);
      // The whole title has to lie inside the block: with 20 bytes and a length of 5, 14 + 1 + 5 =
      // 20 fits and 6 bytes are copied; a length of 6 would need 21, and the label stays empty.
      if (14 + 1 + p[14] <= tbx_get_handle_size(h)) std::memcpy(name, p + 14, 1 + p[14]);
    }
    // Released only after the copy, because p points into the resource's own memory.
    tbx_release_resource_memory(h);
  }
  store_label(d, name);
  *items = 0;
  // The count comes from a menu loaded for this purpose and freed at once; it stays 0 when the
  // menu cannot be loaded.
  if (TbxMenuHandle menu = tbx_load_menu(menu_id)) {
    *items = static_cast<uint16_t>(tbx_count_menu_items(menu));
    tbx_free_menu(menu);
  }
}

// Hands the row to the walk's callback when its depth is opened; the row counts either way.
void report(ScriptParamDescription* d, int16_t kind, int32_t position, int32_t length) {
  // The depth is checked against the array's range before it indexes the opened flags. A row that
  // fails is left out of the count too, so row numbers run only over rows that can be seen.
  ScriptRowWalk& walk = script_row_walk();
  const int depth = walk.depth;
  if (depth < 0 || depth >= kRowWalkDepths || !walk.expanded[depth]) return;
  // A walk without a callback is a pure count: the description is dropped, but the row still
  // advances the counter below.
  if (walk.row_callback) {
    d->kind = kind;
    // Parameter positions come as the session tells them; the walk's own rows as offsets.
    d->position = kind == kParamRecord || kind == kParamSetting ? position : session_stream_offset(walk.session, position);
    d->length = length;
    d->depth = walk.depth;
    // The count is passed before it is raised, so the first row reported is number 0.
    walk.row_callback(d, walk.row_count);
  }
  ++walk.row_count;
}

// The same test as in report, made early so that hidden rows cost no label lookup.
bool shown() {
  const ScriptRowWalk& walk = script_row_walk();
  return walk.depth >= 0 && walk.depth < kRowWalkDepths && walk.expanded[walk.depth];
}

// Converts to 16.16 fixed point, rounding by the added half: 1.5 becomes 98304, and 0.1 gives
// 6553.6, which becomes 6554. The scaled value has to fit 32 bits.
int32_t fixed_of(double v) { return static_cast<int32_t>(v * 65536.0 + 0.5); }

// The common path of the parameter rows. The fill step runs after the label is stored and before
// report, which then sets kind, position, length and depth; a fill step therefore supplies only
// the fields special to its kind.
template <typename Fill>
void parameter(int16_t kind, int16_t label, int32_t position, int32_t length, Fill fill) {
  if (!shown()) return;
  ScriptParamDescription d;
  list_label(&d, kParamLabelList, label, false);
  fill(d);
  report(&d, kind, position, length);
}

// A value within bounds (kept as 32-bit values): integers, longs and fractions.
void bounded(int16_t kind, int16_t label, int32_t position, int32_t length, int32_t lower, int32_t upper) {
  parameter(kind, label, position, length, [&](ScriptParamDescription& d) {
    d.long_a = lower;
    d.long_b = upper;
  });
}

// A value within bounds that its dialog shows in a display form of its own; the floating kinds
// keep their bounds as reals too.
void displayed(int16_t kind, int16_t label, int32_t position, int32_t length, int32_t lower, int32_t upper,
               int16_t display, double real_lower = 0, double real_upper = 0) {
  parameter(kind, label, position, length, [&](ScriptParamDescription& d) {
    // The label index is kept beside the label text, and word_b carries the display form, so these
    // kinds have no word left for bounds; those go in the long and real fields.
    d.word_a = label;
    d.long_a = lower;
    d.long_b = upper;
    d.real_a = real_lower;
    d.real_b = real_upper;
    d.word_b = static_cast<uint16_t>(display);
  });
}

}  // namespace

// The opcode itself is the index into the label list; the alternate flag only switches which list
// is read.
void describe_script_record(int16_t opcode, int32_t position, int32_t length, bool alternate, bool expanded,
                            bool selected) {
  if (!shown()) return;
  ScriptParamDescription d;
  list_label(&d, alternate ? kAlternateCommandLabelList : kCommandLabelList, opcode, true);
  // The row's opened and selected states travel as flag bits, which lets the callback draw or test
  // a row without reading its header again.
  d.flags = static_cast<uint16_t>((expanded ? kRowFlagExpanded : 0) | (selected ? kRowFlagSelected : 0));
  report(&d, kParamRecord, position, length);
}

void describe_script_setting(int16_t index, int32_t position, bool long_value, bool expanded, bool selected) {
  if (!shown()) return;
  ScriptParamDescription d;
  list_label(&d, kSettingLabelList, index, true);
  d.flags = static_cast<uint16_t>((expanded ? kRowFlagExpanded : 0) | (selected ? kRowFlagSelected : 0));
  // The length covers the whole record: an 8-byte header plus a 4-byte long or a 2-byte short
  // value.
  report(&d, kParamSetting, position, long_value ? 12 : 10);
}

void describe_script_byte_flag_param(int16_t label, int32_t position) {
  parameter(kParamByteFlag, label, position, 1, [](ScriptParamDescription&) {});
}

void describe_script_flag_param(int16_t label, int32_t position) {
  parameter(kParamFlag, label, position, 2, [](ScriptParamDescription&) {});
}

void describe_script_choice_param(int16_t label, int32_t position, int16_t choices) {
  parameter(kParamChoice, label, position, 2, [&](ScriptParamDescription& d) {
    // A choice keeps its label index in word_a and the number of choices in word_b.
    d.word_a = label;
    d.word_b = static_cast<uint16_t>(choices);
  });
}

void describe_script_menu_param(int16_t menu_id, int32_t position, int32_t base) {
  if (!shown()) return;
  ScriptParamDescription d;
  // This row bypasses the template because its label comes from the menu resource; the same call
  // puts the item count into word_b.
  menu_label(&d, menu_id, &d.word_b);
  d.word_a = menu_id;
  d.long_a = base;
  report(&d, kParamMenuItem, position, 2);
}

void describe_script_short_param(int16_t label, int32_t position, int32_t lower, int32_t upper) {
  // Here the two words hold the bounds, so unlike the displayed kinds no label index is kept. The
  // upper bound is stored unsigned: -1 is held as 65535 and has to be cast back to a signed short
  // when read.
  parameter(kParamShort, label, position, 2, [&](ScriptParamDescription& d) {
    d.word_a = static_cast<int16_t>(lower);
    d.word_b = static_cast<uint16_t>(upper);
  });
}

void describe_script_unsigned_short_param(int16_t label, int32_t position, uint16_t lower, uint16_t upper, int32_t,
                                          int16_t display) {
  // The unsigned bounds widen to 32 bits without changing sign, so 65535 stays 65535.
  displayed(kParamUnsignedShort, label, position, 2, lower, upper, display);
}

void describe_script_fixed_param(int16_t label, int32_t position, int32_t lower, int32_t upper, int32_t,
                                 int16_t display) {
  displayed(kParamFixed, label, position, 4, lower, upper, display);
}

void describe_script_extended_param(int16_t label, int32_t position, double lower, double upper, double,
                                    int16_t display) {
  // The bounds are given twice, as 16.16 values and as the original reals, so the precision lost
  // in the fixed form is still at hand. The value itself takes 12 bytes.
  displayed(kParamExtended, label, position, 12, fixed_of(lower), fixed_of(upper), display, lower, upper);
}

void describe_script_scaled_short_param(int16_t label, int32_t position, uint16_t lower, uint16_t upper,
                                        int16_t display) {
  // Moves whole-number bounds into the upper 16 bits, so 3 becomes 196608, or 3.0 in 16.16. The
  // shift is made on an unsigned value so that a bound with its top bit set does not shift a
  // signed number.
  displayed(kParamScaledShort, label, position, 2, static_cast<int32_t>(static_cast<uint32_t>(lower) << 16),
            static_cast<int32_t>(static_cast<uint32_t>(upper) << 16), display);
}

void describe_script_fixed_float_param(int16_t label, int32_t position, float lower, float upper, float,
                                       int16_t display) {
  displayed(kParamFixedFloat, label, position, 4, fixed_of(lower), fixed_of(upper), display, lower, upper);
}

void describe_script_int_param(int16_t label, int32_t position, int32_t lower, int32_t upper) {
  bounded(kParamInt, label, position, 4, lower, upper);
}

void describe_script_long_param(int16_t label, int32_t position, int32_t lower, int32_t upper) {
  bounded(kParamLong, label, position, 4, lower, upper);
}

void describe_script_fract_param(int16_t label, int32_t position, int32_t lower, int32_t upper) {
  bounded(kParamFract, label, position, 4, lower, upper);
}

void describe_script_float_param(int16_t label, int32_t position, float lower, float upper) {
  // Plain float and double rows give their bounds as reals only, with neither fixed-point copies
  // nor a display form.
  parameter(kParamFloat, label, position, 4, [&](ScriptParamDescription& d) {
    d.real_a = lower;
    d.real_b = upper;
  });
}

void describe_script_double_param(int16_t label, int32_t position, double lower, double upper) {
  // A double takes 12 bytes in the script, the same as the extended kind, and not the size of a
  // C++ double.
  parameter(kParamDouble, label, position, 12, [&](ScriptParamDescription& d) {
    d.real_a = lower;
    d.real_b = upper;
  });
}

void describe_script_color_param(int16_t label, int32_t position) {
  parameter(kParamColor, label, position, 4, [&](ScriptParamDescription& d) { d.word_a = label; });
}

// The three block kinds carry no bounds; the caller gives the length because it varies from record
// to record.
void describe_script_data_block(int16_t label, int32_t position, int32_t length) {
  parameter(kParamDataBlock, label, position, length, [](ScriptParamDescription&) {});
}

void describe_script_weave_block(int16_t label, int32_t position, int32_t length) {
  parameter(kParamWeaveBlock, label, position, length, [](ScriptParamDescription&) {});
}

void describe_script_text_block(int16_t label, int32_t position, int32_t length) {
  parameter(kParamTextBlock, label, position, length, [](ScriptParamDescription&) {});
}
