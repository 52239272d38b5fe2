/*
 * Carries weave choices, drafts, library weave bodies and weave settings between scripts and the
 * program. Each command function serves one kind of record by mode: parse turns text into a
 * record, print turns the record back into text, play applies it to the current weave or library,
 * and describe reports where its values lie. A draft passes through DraftRecord on the way between
 * the live weave, the record and the text. The recording functions accept a null session, which
 * stands for the sessions now recording. When bodies are embedded, a weave's body is put before
 * the record that selects it.
 */
#include "effects/weaves/weave_scripts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/files/resource_files.h"
#include "app/files/resource_flipper.h"
#include "commands/control_binding.h"
#include "commands/event_change_flags.h"
#include "content/library_prompts.h"
#include "content/name_pair_records.h"
#include "content/weaves/weave_library.h"
#include "content/weaves/weave_selector.h"
#include "effects/weaves/current_weave.h"
#include "effects/weaves/weave_draft.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/library_item_recording.h"
#include "scripts/pstring_records.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr uint32_t kWeaveChangedEventFlag = 0x20;
// The whole 32 by 32 table, 1024 bytes, is stored in a record although a draft uses its 8 by 8
// corner.
constexpr int16_t kTieupBytes = kWeaveTieupSize * kWeaveTieupSize;
// A text line stays well inside the script reader's line: a longer weave text goes on in further
// lines of the same keyword, each holding at most this many characters between its quotes.
constexpr size_t kPrintedPieceLimit = 200;
// Script text error: the pieces of a text add up to more than a weave holds.
constexpr int16_t kScriptErrorWeaveTextTooLong = 24;
// Labels of string list 24.
constexpr int16_t kLibraryLabel = 135, kWeaveLabel = 136, kFirstTextLabel = 137, kTieupLabel = 141,
                  kFiberLabel = 142, kHScaleLabel = 144, kVScaleLabel = 145, kHThicknessLabel = 146,
                  kVThicknessLabel = 147;
constexpr int16_t kNumberDisplay = 4, kPercentDisplay = 1;

// The order must match DraftRecord::texts, draft_text and the four labels from kFirstTextLabel on,
// as one index serves them all.
const char* const kTextKeywords[4] = {"warp_pattern", "weft_pattern", "warp_color_pattern", "weft_color_pattern"};

// The four texts in record order: warp, weft, warp colour, weft colour.
struct DraftRecord {
  std::string texts[4];
  uint8_t tieup[kWeaveTieupSize][kWeaveTieupSize] = {};
};

// Gives the address of the weave's pointer, so that set_weave_text can replace the text itself.
// The cases follow record order, which differs from the field order in WeaveDraft.
char** draft_text(WeaveDraft* w, int i) {
  switch (i) {
    case 0: return &w->warp_text;
    case 1: return &w->weft_text;
    case 2: return &w->warp_colour_text;
    default: return &w->weft_colour_text;
  }
}

int16_t weave_flip_index() { return flipper_type_index(kWeaveResourceType); }


void put_draft(ScriptSession* session, const DraftRecord& d) {
  // The header carries the full length, so it is worked out before anything is written: the
  // header, four 2-byte sizes, the tie-up and the padded texts. Four empty texts take 2 bytes
  // each, which makes 8 + 1024 + 8 bytes after the header.
  int32_t length = kRecordHeaderBytes + 8 + kTieupBytes;
  for (const std::string& t : d.texts) length += weave_text_field_size(t.c_str());
  const ScriptRecordHeader header{kWeavingDraftOpcode, 0, length};
  put_or_record(session, &header, kRecordHeaderBytes, kScriptHeader);
  for (const std::string& t : d.texts) {
    const int16_t size = weave_text_field_size(t.c_str());
    std::vector<uint8_t> field(static_cast<size_t>(size), 0);
    // The field starts as zeros and the copy stops one byte short, so a terminator is left even
    // when the text is cut.
    std::memcpy(field.data(), t.data(), std::min<size_t>(t.size(), static_cast<size_t>(size) - 1));
    put_or_record(session, &size, 2, kScriptWords);
    put_or_record(session, field.data(), size, kScriptRaw);
  }
  put_or_record(session, d.tieup, kTieupBytes, kScriptRaw);
}

// The texts and the tie-up of a draft record; with describe, each part is reported first.
bool read_draft(ScriptSession* session, const ScriptRecordHeader& header, DraftRecord* d, bool describe) {
  // Counts the bytes the record still has, so that a text size larger than the rest of the record
  // is refused before it is read.
  int32_t left = header.length - kRecordHeaderBytes;
  for (int i = 0; i < 4; ++i) {
    int16_t size = 0;
    // Reported before the size word is read, because the position handed over is where the text
    // block starts.
    if (describe) describe_script_text_block(static_cast<int16_t>(kFirstTextLabel + i), session_tell(session), 0);
    if (session_get_bytes(session, &size, 2, kScriptWords) != kSessionDelivered) return false;
    left -= 2;
    if (size < 0 || size > left) return false;
    // The extra zero ends a text stored without a terminator; the string built from it stops at
    // the first zero and so drops the padding.
    std::vector<char> bytes(static_cast<size_t>(size) + 1, 0);
    if (size > 0 && session_get_bytes(session, bytes.data(), size, kScriptRaw) != kSessionDelivered) return false;
    left -= size;
    d->texts[i] = std::string(bytes.data());
  }
  if (left < kTieupBytes) return false;
  // Taken before the read, as the flags are reported by their place in the record: treadle 2,
  // shaft 3 lies 2 * 32 + 3 = 67 bytes further on.
  const int32_t tieup_at = session_tell(session);
  if (session_get_bytes(session, d->tieup, kTieupBytes, kScriptRaw) != kSessionDelivered) return false;
  if (describe)
    for (int t = 0; t < kWeaveTreadles; ++t)
      for (int s = 0; s < kWeaveShafts; ++s) describe_script_byte_flag_param(kTieupLabel, tieup_at + t * kWeaveTieupSize + s);
  return true;
}

DraftRecord draft_of(const WeaveDraft* w) {
  DraftRecord d;
  // A null text in the weave becomes an empty string in the record.
  const char* const texts[4] = {w->warp_text, w->weft_text, w->warp_colour_text, w->weft_colour_text};
  for (int i = 0; i < 4; ++i)
    if (texts[i]) d.texts[i] = texts[i];
  std::memcpy(d.tieup, w->tieup, sizeof d.tieup);
  return d;
}

// "tieup <treadle>: <eight values>", the number and its colon written together.
bool parse_tieup_line(ScriptTextCursor* cursor, DraftRecord* d) {
  script_skip_blanks(cursor);
  const std::string word = script_next_word(cursor);
  if (word.size() < 2 || word.back() != ':') return false;
  char* stop = nullptr;
  const long treadle = std::strtol(word.c_str(), &stop, 10);
  // The number must end exactly at the colon, so "3:" is accepted and "3x:" is not.
  if (stop != word.c_str() + word.size() - 1) return false;
  // Out-of-range treadles are moved to the nearest row: 12 writes row 7 and -1 writes row 0. A
  // treadle named twice keeps its last values.
  const auto t = static_cast<int16_t>(std::clamp<long>(treadle, 0, kWeaveTreadles - 1));
  for (int s = 0; s < kWeaveShafts; ++s) {
    int16_t value = 0;
    if (!script_parse_short_arg(cursor, nullptr, &value, 0, 1)) return false;
    d->tieup[t][s] = static_cast<uint8_t>(value);
  }
  return script_expect_end_of_line(cursor);
}

// The four texts, each on its line or, when longer than a line holds, on further lines of its
// keyword whose quoted pieces join up without anything between them.
bool parse_draft_texts(ScriptTextCursor* cursor, DraftRecord* d) {
  if (!script_read_continuation_line(cursor, kTextKeywords[0])) return false;
  for (int i = 0;;) {
    std::string piece;
    if (!script_parse_quoted_pstring(cursor, &piece) || !script_expect_end_of_line(cursor)) return false;
    d->texts[i] += piece;
    // The limit counts the terminator, so 1023 characters still fit. The check runs after each
    // piece, which stops a text from growing far past the limit.
    if (d->texts[i].size() >= static_cast<size_t>(kWeaveTextField)) {
      set_script_error(kScriptErrorWeaveTextTooLong, kTextKeywords[i]);
      return false;
    }
    // After a piece, the next line may carry on the same text or open the following one. A result
    // of 0 means the following keyword and moves on, a positive one means the same keyword and
    // appends, and a negative one ends the parse. After the last text the following keyword is
    // "tieup".
    const char* next = i + 1 < 4 ? kTextKeywords[i + 1] : "tieup";
    const int which = script_read_continuation_line_of(cursor, next, kTextKeywords[i]);
    if (which < 0) return false;
    // The cursor stands behind the first "tieup" once the last text is read.
    if (which == 0 && ++i == 4) return true;
  }
}

bool parse_draft(ScriptTextCursor* cursor, ScriptSession* session) {
  if (!cursor || !script_expect_end_of_line(cursor)) return false;
  DraftRecord d;
  if (!parse_draft_texts(cursor, &d)) return false;
  for (int line = 0; line < kWeaveTreadles; ++line)
    if ((line > 0 && !script_read_continuation_line(cursor, "tieup")) || !parse_tieup_line(cursor, &d)) return false;
  if (!script_read_continuation_line(cursor, "end_weaving_draft") || !script_expect_end_of_line(cursor)) return false;
  // Put once the closing line has been read, so a block with an error leaves no partial record.
  // The cursor's own session goes before the one passed in.
  put_draft(cursor->session ? cursor->session : session, d);
  return true;
}

// Pieces of at most kPrintedPieceLimit characters as printed (a quote inside stands twice), so
// the whole text comes back when the lines are compiled; an empty text is one empty piece.
std::vector<std::string> printed_pieces(const std::string& text) {
  std::vector<std::string> pieces(1);
  size_t printed = 0;
  for (char c : text) {
    const size_t width = c == '"' ? 2 : 1;
    // Tested before the character is added, so a doubled quote is never split between two lines.
    // 250 plain characters give pieces of 200 and 50; 150 quotes give pieces of 100 and 50.
    if (printed + width > kPrintedPieceLimit) {
      pieces.emplace_back();
      printed = 0;
    }
    pieces.back().push_back(c);
    printed += width;
  }
  return pieces;
}

// Writes the block in the form parse_draft reads: the texts in keyword order, then treadles 0 to
// 7. The tie-up outside the 8 by 8 corner does not go into the text and is zero when the text is
// compiled.
void print_draft(const DraftRecord& d) {
  script_print_line("weaving_draft\n");
  for (int i = 0; i < 4; ++i)
    for (const std::string& piece : printed_pieces(d.texts[i]))
      script_print_line(std::string(kTextKeywords[i]) + " " + quoted_script_text(piece) + "\n");
  for (int t = 0; t < kWeaveTreadles; ++t) {
    char line[96];
    const uint8_t* r = d.tieup[t];
    std::snprintf(line, sizeof line, "  tieup %d: %d %d %d %d %d %d %d %d\n", t, r[0], r[1], r[2], r[3], r[4], r[5],
                  r[6], r[7]);
    script_print_line(line);
  }
  script_print_line("end_weaving_draft\n");
}

void put_weaving(ScriptSession* session, const unsigned char* library, const unsigned char* weave) {
  PStr255 recorded = {};
  // The library name is converted here, so callers pass it as they have it and not already
  // converted.
  weaving_library_name_for_recording(library, recorded);
  put_name_pair_record(session, kWeavingOpcode, recorded, weave);
  event_change_flags |= kWeaveChangedEventFlag;
}

void put_weave_body(ScriptSession* session, const unsigned char* library, const unsigned char* weave,
                    const uint8_t* body, int32_t size) {
  session_put_name_pair_body(session, kWeaveBodyOpcode, library, weave, body, size);
}

// Used by play_weaving when the library cannot be opened or the user does not confirm: the script
// is stopped as well as the current action.
void abort_playback() {
  user_abort_requested = 1;
  stop_all_playback = 1;
}

bool play_weaving(ScriptSession* session, const ScriptRecordHeader& header) {
  PStr255 library = {}, weave = {};
  if (!read_name_pair_record(session, header, library, weave)) return false;
  const WeavingLibraryState& s = weaving_library_state();
  if (store_weave_in_library(true, library, s.volume, s.folder, weave, nullptr)) {
    PStr255 wanted = {};
    weaving_library_name_for_opening(library, wanted);
    // Compares the length byte and the characters together, so the library is switched just when
    // the names differ, and a script that keeps choosing from one library does not reopen it.
    if (std::memcmp(wanted, s.name, static_cast<size_t>(wanted[0]) + 1) != 0) {
      // The library before stays current when this one cannot be opened (error 313 told it).
      if (!switch_weaving_library(wanted, s.volume, s.folder)) {
        error_alert(kPlaybackLibraryError);
        abort_playback();
        return false;
      }
      refresh_weave_selector();
    }
    select_weave_by_name(weave);
  } else {
    if (!confirm_library_action(kWeaveLibraryKind, weave, 0)) {
      abort_playback();
      return false;
    }
    // The choice made in the prompt may be another weave, so the name is taken from the current
    // weave state and the record below names what is really in use.
    std::memcpy(weave, current_weave_state().name, static_cast<size_t>(current_weave_state().name[0]) + 1);
  }
  // Sessions recording during playback get the selection too, with the library that is now open.
  record_weaving_selection(weaving_library_name(), weave);
  return true;
}

// One setting as the script commands treat it. A wide setting has a 4-byte value in its record,
// the others a 2-byte one; display selects how a wide value is parsed and printed.
struct WeaveSetting {
  int16_t index;
  bool wide;
  int16_t display;
  int16_t label;
};
// Parsing, describing, printing and playing all look settings up here. A new setting needs a row,
// a case in play_setting and a keyword that builtin_setting_of_keyword knows.
constexpr WeaveSetting kWeaveSettings[] = {
    {kWeaveHScaleSetting, true, kNumberDisplay, kHScaleLabel},
    {kWeaveVScaleSetting, true, kNumberDisplay, kVScaleLabel},
    {kWeaveHThicknessSetting, true, kPercentDisplay, kHThicknessLabel},
    {kWeaveVThicknessSetting, true, kPercentDisplay, kVThicknessLabel},
    {kWeaveFiberSetting, false, 0, kFiberLabel},
    {kPutColorSetSetting, false, 0, 0},
    {kGetColorSetSetting, false, 0, 0},
};

// Null for an index that is not in the table; the callers then refuse the line or record.
const WeaveSetting* weave_setting(int16_t index) {
  for (const WeaveSetting& s : kWeaveSettings)
    if (s.index == index) return &s;
  return nullptr;
}

// The apply calls take no value and so must follow the matching set call. The two colour set
// entries are plain actions and ignore the value.
void play_setting(int16_t index, int32_t value) {
  switch (index) {
    case kWeaveHScaleSetting:
      set_weave_h_scale(value);
      apply_weave_h_scale();
      break;
    case kWeaveVScaleSetting:
      set_weave_v_scale(value);
      apply_weave_v_scale();
      break;
    case kWeaveHThicknessSetting:
      set_weave_h_thickness(value);
      apply_weave_h_thickness();
      break;
    case kWeaveVThicknessSetting:
      set_weave_v_thickness(value);
      apply_weave_v_thickness();
      break;
    case kWeaveFiberSetting:
      set_weave_fiber_type(value != 0);
      break;
    case kPutColorSetSetting:
      put_color_set_in_weave();
      break;
    case kGetColorSetSetting:
      get_weave_color_set();
      break;
    default:
      break;
  }
}

bool parse_setting(ScriptTextCursor* cursor, ScriptSession* session) {
  if (!cursor || !cursor->line_start) return false;
  // One parser serves all the setting keywords, so the setting is found from the word that starts
  // the line.
  const WeaveSetting* s = weave_setting(builtin_setting_of_keyword(script_line_keyword(*cursor)));
  if (!s) return false;
  ScriptSession* target = cursor->session ? cursor->session : session;
  if (s->index == kWeaveFiberSetting) return script_parse_checkbox_setting(cursor, target, s->index);
  // The colour set actions have no argument; a 0 is stored so that their records still hold the
  // 2-byte value weave_setting_command reads.
  if (!s->wide) {
    if (!script_expect_end_of_line(cursor)) return false;
    session_put_short_setting(target, s->index, 0);
    return true;
  }
  int32_t value = 0;
  if (s->display == kPercentDisplay) {
    int32_t percent = 0;
    if (!script_parse_long_arg(cursor, nullptr, &percent, 0, 100)) return false;
    // The result is not looked at, so the word "percent" may be left out.
    script_match_keyword(cursor, "percent");
    // 16.16 fixed point, rounded to nearest: 50 percent becomes 32768 and 33 percent becomes
    // 21627.
    value = static_cast<int32_t>(percent * 65536.0 / 100.0 + 0.5);
  } else if (!script_parse_fixed_arg(cursor, nullptr, &value, 1.0, 20.0)) {
    return false;
  }
  if (!script_expect_end_of_line(cursor)) return false;
  session_put_long_setting(target, s->index, value);
  return true;
}

}  // namespace

int16_t weave_text_field_size(const char* text) {
  const auto length = static_cast<int16_t>(text ? std::min<size_t>(std::strlen(text), kWeaveTextField - 1) : 0);
  // Adds the terminator and, where needed, a pad byte to keep the size even: 7 characters take 8
  // bytes, 8 take 10, none or a null text 2, and the longest, 1023, takes 1024.
  return static_cast<int16_t>(length + 1 + (length % 2 == 0 ? 1 : 0));
}

void record_weaving_selection(const unsigned char* library, const unsigned char* weave) {
  if (!library || !weave) return;
  PStr255 recorded = {};
  weaving_library_name_for_recording(library, recorded);
  // The body goes along just when embedding is on and a library file is open. If the weave is not
  // found or its data cannot be loaded, the selection is still recorded without it.
  if (any_session_recording() && session_embeds_library_items() && weaving_library_file() != kNoResourceFile) {
    ResFileScope scope(weaving_library_file());
    if (TbxHandle stored = tbx_find_named_resource_in_current_file(kWeaveResourceType, weave)) {
      tbx_load_resource_data(stored);
      if (*stored) {
        const int32_t size = tbx_get_handle_size(stored);
        // The flip works in place, so it is done on a copy; flipping the loaded resource itself
        // would change the library's data in memory.
        std::vector<uint8_t> body(reinterpret_cast<uint8_t*>(*stored), reinterpret_cast<uint8_t*>(*stored) + size);
        flip_resource_by_kind(0, weave_flip_index(), size, body.data());
        put_weave_body(nullptr, recorded, weave, body.data(), size);
      }
      tbx_release_resource_memory(stored);
    }
  }
  // Follows the body, so playback stores the weave before this record selects it. The unconverted
  // name is passed because put_weaving converts it.
  if (any_session_recording()) put_weaving(nullptr, library, weave);
  // Set even when no session is recording.
  event_change_flags |= kWeaveChangedEventFlag;
}

bool record_weave_choice(const unsigned char* library, const unsigned char* weave) {
  record_weaving_selection(library, weave);
  return true;
}

// Writes the selection alone to the given session; no body is embedded on this path.
void record_weaving_selection_to_session(ScriptSession* session, const unsigned char* library,
                                         const unsigned char* weave) {
  if (session && library && weave) put_weaving(session, library, weave);
}

void put_weaving_draft(ScriptSession* session, const WeaveDraft* weave) {
  // Without a session and with nothing recording, the draft is not even copied.
  if (weave && (session || any_session_recording())) put_draft(session, draft_of(weave));
}

void apply_weaving_draft() {
  WeaveDraft* w = current_weave();
  if (!w) return;
  // The order matters: evaluating the texts gives the sequence lengths, the lengths become the end
  // and pick counts, and the drawdown is built from those counts. It therefore covers the
  // threading and treadling once; render_weave enlarges it when a larger area is drawn.
  reevaluate_weave(w);
  w->end_count = w->threading_length;
  w->pick_count = w->treadling_length;
  build_drawdown(w);
  show_weave_changed(false);
  // Recorded last, from the weave as changed. Since playing a draft record also ends here, a
  // session recording meanwhile gets the draft as well.
  put_weaving_draft(nullptr, w);
}

// Parsing takes the text cursor as its argument and needs no header; printing, playing and
// describing fail without one. Other modes, such as registering, succeed and do nothing.
bool weaving_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      PStr255 library = {}, weave = {};
      if (!parse_name_pair_line(cursor, "weaving", library, weave)) return false;
      put_weaving(cursor->session ? cursor->session : session, library, weave);
      return true;
    }
    case kScriptPrint:
      return header && print_name_pair_record(session, *header, "weaving");
    case kScriptPlay:
      return header && play_weaving(session, *header);
    case kScriptDescribe:
      return header && describe_name_pair_record(session, *header, kLibraryLabel, kWeaveLabel);
    default:
      return true;
  }
}

bool weaving_draft_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  if (mode == kScriptParse) return parse_draft(static_cast<ScriptTextCursor*>(argument), session);
  if (mode == kScriptRegister) return true;
  if (!header) return false;
  DraftRecord d;
  // Printing, playing and describing all read the whole record first, so a damaged record fails
  // before the current weave is touched.
  if (!read_draft(session, *header, &d, mode == kScriptDescribe)) return false;
  if (mode == kScriptPrint) print_draft(d);
  if (mode == kScriptPlay) {
    // Without a current weave there is nothing to change: the record is passed over.
    WeaveDraft* w = current_weave();
    if (!w) return true;
    // All four texts and the tie-up are replaced before the draft is applied, so it is evaluated
    // and redrawn once and not with old and new parts mixed.
    for (int i = 0; i < 4; ++i) set_weave_text(draft_text(w, i), d.texts[i].c_str());
    std::memcpy(w->tieup, d.tieup, sizeof w->tieup);
    apply_weaving_draft();
  }
  return true;
}

namespace {

void play_weave_body(const unsigned char* library, unsigned char* weave, TbxHandle body, int32_t size) {
  // A body too short for a weave stores nothing.
  if (size < kWeaveResourceSize) return;
  // The handle is brought to the body's size and the bytes are flipped before storing, because a
  // library keeps weaves in native byte order. The body goes to the volume and folder of the
  // current library's state, under the library name from the record.
  tbx_set_handle_size(body, size);
  flip_resource_by_kind(1, weave_flip_index(), size, reinterpret_cast<uint8_t*>(*body));
  const WeavingLibraryState& st = weaving_library_state();
  store_weave_in_library(false, library, st.volume, st.folder, weave, body);
}

// Describes the body record to item_body_command, which handles its modes; playing ends in
// play_weave_body.
constexpr ItemBodyCommand kWeaveBody{kWeaveBodyOpcode, "weave_body", kLibraryLabel, kWeaveLabel, kLargestWeaveBody,
                                     weaving_library_name_for_recording, false, play_weave_body, nullptr};

}  // namespace

bool weave_body_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  return item_body_command(kWeaveBody, mode, session, header, argument);
}

bool weave_setting_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  if (mode == kScriptParse) return parse_setting(static_cast<ScriptTextCursor*>(argument), session);
  if (mode == kScriptRegister) return true;
  if (!header) return false;
  // The low byte of the sub code is the setting's index.
  const WeaveSetting* s = weave_setting(static_cast<int16_t>(header->sub_code & 0xFF));
  if (!s) return false;
  // Taken before the value is read, since the descriptions refer to where the value starts.
  const int32_t at = session_tell(session);
  if (mode == kScriptDescribe) {
    // Ranges are in 16.16 fixed point: scales run from 1 to 20, the limits parse_setting uses, and
    // thicknesses from 0 to 1.0, where 655 is about one percent. The colour set actions have no
    // value worth describing.
    if (s->index == kWeaveHScaleSetting || s->index == kWeaveVScaleSetting)
      describe_script_fixed_param(s->label, at, 0x10000, 20 << 16, 0x10000, 1);
    else if (s->wide)
      describe_script_fixed_param(s->label, at, 0, 0x10000, 655, 0);
    else if (s->index == kWeaveFiberSetting)
      describe_script_choice_param(s->label, at, 2);
  }
  int32_t value = 0;
  // The width read must match what parse_setting stored, 4 bytes for wide settings and 2 for the
  // rest. Describing reads the value too, so the session ends up behind it in every mode that gets
  // here.
  if (s->wide) {
    if (session_get_bytes(session, &value, 4, kScriptLongs) != kSessionDelivered) return false;
  } else {
    int16_t v = 0;
    if (session_get_bytes(session, &v, 2, kScriptWords) != kSessionDelivered) return false;
    value = v;
  }
  const char* keyword = builtin_setting_keyword(s->index);
  switch (mode) {
    // Each form printed is one parse_setting accepts; the colour set actions print as a bare
    // keyword.
    case kScriptPrint:
      if (s->wide)
        script_print_long_setting(keyword ? keyword : "", value, s->display);
      else if (s->index == kWeaveFiberSetting)
        script_print_checked(keyword ? keyword : "", static_cast<int16_t>(value));
      else
        script_print_line(std::string(keyword ? keyword : "") + "\n");
      return true;
    case kScriptPlay:
      play_setting(s->index, value);
      return true;
    default:
      return true;
  }
}
