/*
 * Turns text edits into script records and back. The record_ functions write an edit to the
 * recording sessions, and the _command functions each serve one kind of record, switching on the
 * mode: a script line parsed into a record, a record printed as a line, played on a text layer, or
 * described field by field. Recording and parsing share the put_ helpers, except for text
 * creation, which writes its layout in both places. Reads run forward through the session, so
 * their order must match the order of the writes. Records other than creation begin with the
 * selection range, which playback restores before it edits.
 */
#include "text/text_script_records.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/menu_state.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/text_cruiser.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "tbx_text.h"
#include "text/TextRecord.h"
#include "text/character_codes.h"
#include "text/text_palette.h"
#include "text/text_record.h"
#include "text/text_tool_clicks.h"
#include "selection/selection_commands.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

// Selection indices are bounded by the text's 1024 bytes.
constexpr int16_t kIndexLimit = 1024;
// Room for a double-byte character, lead byte * 256 + trail byte: 255 * 256 + 255 is 65535.
constexpr int32_t kCharacterLimit = 65535;
// Labels of string list 24.
constexpr int16_t kStartLabel = 83;
constexpr int16_t kEndLabel = 85;
constexpr int16_t kLengthLabel = 349;
constexpr int16_t kCharacterLabel = 350;
constexpr int16_t kCreateXLabel = 152;
constexpr int16_t kCreateYLabel = 153;
// Where a text may be created, in document pixels.
constexpr double kCreateLimit = 16382;

// The text and its terminator, and one more zero when that makes the record's length even.
int32_t padded_length(int32_t n) { return n % 2 == 1 ? n + 1 : n + 2; }

// Writes the header and the two range words that open the range records. The length covers the
// whole record, 8 for the header and 4 for the range included, so a caller with more data passes
// the larger total and must write the rest itself straight after.
void put_range(ScriptSession* session, int16_t opcode, int32_t length, int32_t start, int32_t end) {
  const ScriptRecordHeader h{opcode, 0, length};
  // The record_ functions pass a null session here, while parsing passes the session it compiles
  // into.
  put_or_record(session, &h, sizeof h, kScriptHeader);
  const int16_t range[2] = {static_cast<int16_t>(start), static_cast<int16_t>(end)};
  put_or_record(session, range, sizeof range, kScriptWords);
}

// The length 16 is the 12 of a bare range record and 4 for the character, kept as a 32-bit value
// so that codes above 32767 stay positive.
void put_char(ScriptSession* session, int32_t start, int32_t end, uint32_t code) {
  put_range(session, kTextCharOpcode, 16, start, end);
  const auto character = static_cast<int32_t>(code);
  put_or_record(session, &character, sizeof character, kScriptLongs);
}

// After the range come the text's length without its terminator, then the padded bytes. "abc" has
// length 3, is padded to 4 and makes a record of 18; "abcd" is padded to 6 and makes 20. The 14 is
// the header, the range and the length word.
void put_paste(ScriptSession* session, int32_t start, int32_t end, const char* text) {
  const auto n = static_cast<int32_t>(std::strlen(text));
  const int32_t padded = padded_length(n);
  put_range(session, kTextPasteOpcode, 14 + padded, start, end);
  const auto length = static_cast<int16_t>(n);
  put_or_record(session, &length, sizeof length, kScriptWords);
  // The zero fill supplies both the terminator and any padding byte, so the copy needs just the
  // characters themselves.
  std::vector<char> bytes(static_cast<size_t>(padded), 0);
  std::memcpy(bytes.data(), text, static_cast<size_t>(n));
  put_or_record(session, bytes.data(), padded, kScriptRaw);
}

// Moves the session past the range, so it comes before the reads of a character or a text. False
// means the range could not be delivered, and the commands then fail.
bool read_range(ScriptSession* session, int16_t range[2]) {
  return session_get_bytes(session, range, 4, kScriptWords) == kSessionDelivered;
}

// Works from offsets instead of reading: the callers add 4 to session_tell afterwards and count on
// the position still being at the range.
void describe_range(ScriptSession* session) {
  describe_script_short_param(kStartLabel, session_tell(session), 0, kIndexLimit);
  describe_script_short_param(kEndLabel, session_tell(session) + 2, 0, kIndexLimit);
}

bool parse_range(ScriptTextCursor* cursor, int16_t* start, int16_t* end) {
  return script_parse_short_arg(cursor, "start", start, 0, kIndexLimit) &&
         script_parse_short_arg(cursor, "end", end, 0, kIndexLimit);
}

// The cursor's own session takes precedence; the one handed to the command is the fallback.
ScriptSession* target_of(ScriptTextCursor* cursor, ScriptSession* session) {
  return cursor->session ? cursor->session : session;
}

// Writes the words parse_range reads back, such as "text_cut start 3 end 7". The line break is
// left to the caller, since a character or a text may follow.
std::string range_line(const char* keyword, const int16_t range[2]) {
  char line[96];
  std::snprintf(line, sizeof line, "%s start %d end %d", keyword, range[0], range[1]);
  return line;
}

std::string char_line(const int16_t range[2], int32_t code) {
  char tail[32];
  std::snprintf(tail, sizeof tail, " ch %ld\n", static_cast<long>(code));
  return range_line("text_char", range) + tail;
}

// The longest quoted piece of a pasted text on one printed line, well inside the line's limit
// with the keyword and the range before it.
constexpr size_t kPastePieceQuoted = 160;

// A pasted text prints as lines that compile back into the same text: a line break cannot stand
// inside quotes and a line is read only up to its limit, so the text goes in pieces, each pasted
// where the one before it ended and each line break typed there.
void print_paste(const int16_t range[2], const char* text) {
  // The first line printed carries the recorded range, so it replaces the selection; later ones
  // have an empty range where the text has got to. Text "ab", a return, "cd" over 2 to 6 gives a
  // paste of "ab" at 2 to 6, a text_char of 13 at 4 to 4 and a paste of "cd" at 5 to 5.
  int16_t at[2] = {range[0], range[1]};
  std::string piece;
  int16_t characters = 0;
  bool printed = false;
  const auto print_piece = [&] {
    script_print_line(range_line("text_paste", at) + " text " + quoted_script_text(piece) + "\n");
    // Positions advance by characters, not bytes, so a double-byte character moves them by one.
    // The piece starts at the range's start whatever its end was.
    at[0] = at[1] = static_cast<int16_t>(at[0] + characters);
    piece.clear();
    characters = 0;
    printed = true;
  };
  for (const char* p = text; *p;) {
    const char* start = p;
    const uint32_t code = next_character_code(p);
    if (code == '\r' || code == '\n') {
      // The pending piece must go out first, because printing it moves the position at which the
      // break is typed.
      if (!piece.empty()) print_piece();
      script_print_line(char_line(at, static_cast<int32_t>(code)));
      at[0] = at[1] = static_cast<int16_t>(at[0] + 1);
      printed = true;
      continue;
    }
    // The bytes of one whole character, so a piece cannot end between a lead byte and its trail
    // byte.
    const std::string bytes(start, p);
    // Measured in quoted form, which is what takes up the line. An empty piece is not flushed,
    // which would print a paste of nothing.
    if (!piece.empty() && quoted_script_text(piece + bytes).size() > kPastePieceQuoted) print_piece();
    piece += bytes;
    ++characters;
  }
  // An empty text still prints one paste line, so its replacing of the selection is not lost; a
  // text that ends in a line break needs nothing more.
  if (!piece.empty() || !printed) print_piece();
}

// text_clear, text_cut and text_delete differ only in their keyword, opcode and play-back.
using RangePlay = void (*)(canvas* document, TextRecord& record);

// Serves the commands whose record is a bare range. The play functions are plain pointers, so the
// lambdas passed in cannot capture. Registration and unknown modes succeed without doing anything.
bool range_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument,
                   const char* keyword, int16_t opcode, RangePlay play) {
  switch (mode) {
    case kScriptRegister:
      return true;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int16_t start = 0, end = 0;
      // The line is checked to its end before anything is written, so a faulty one leaves no
      // partial record in the session.
      if (!parse_range(cursor, &start, &end) || !script_expect_end_of_line(cursor)) return false;
      put_range(target_of(cursor, session), opcode, 12, start, end);
      return true;
    }
    case kScriptPrint: {
      int16_t range[2];
      if (!header || !read_range(session, range)) return false;
      script_print_line(range_line(keyword, range) + "\n");
      return true;
    }
    case kScriptPlay: {
      int16_t range[2];
      if (!header || !read_range(session, range)) return false;
      canvas* c = nullptr;
      text_cruiser* layer = nullptr;
      // Having no text layer to act on is not a failure: the record is read and skipped, and true
      // is returned. A record that cannot be read gives false.
      if (!current_text_layer(&c, &layer)) return true;
      // The edit acts on the selection, so the recorded one is put in place before play runs.
      layer->text_record->set_selection(range[0], range[1]);
      play(c, *layer->text_record);
      return true;
    }
    case kScriptDescribe:
      describe_range(session);
      return true;
    default:
      return true;
  }
}

}  // namespace

// The point is in 16.16 document pixels, the form in which text_create_command reads it. The
// layout is written out again in that command's parse case, and the two must stay alike.
void record_text_create(int32_t x, int32_t y) {
  if (!any_session_recording()) return;
  const ScriptRecordHeader h{kTextCreateOpcode, 0, 16};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  const int32_t point[2] = {x, y};
  record_to_all_sessions(point, sizeof point, kScriptLongs);
}

// The range is the selection as it stood before the character went in, since playback selects it
// and then types.
void record_text_char(int32_t selection_start, int32_t selection_end, uint32_t code) {
  if (any_session_recording()) put_char(nullptr, selection_start, selection_end, code);
}

void record_text_delete(int32_t selection_start, int32_t selection_end) {
  if (any_session_recording()) put_range(nullptr, kTextDeleteOpcode, 12, selection_start, selection_end);
}

void record_text_clear(int32_t selection_start, int32_t selection_end) {
  if (any_session_recording()) put_range(nullptr, kTextClearOpcode, 12, selection_start, selection_end);
}

void record_text_cut(int32_t selection_start, int32_t selection_end) {
  if (any_session_recording()) put_range(nullptr, kTextCutOpcode, 12, selection_start, selection_end);
}

// A null text is recorded as an empty one, with length 0 and two zero bytes.
void record_text_paste(int32_t selection_start, int32_t selection_end, const char* text) {
  if (any_session_recording()) put_paste(nullptr, selection_start, selection_end, text ? text : "");
}

// Finds the text layer that playback edits. A layer without a text record counts as none, so
// callers may use text_record unchecked after true. Either out pointer may be null, and document
// receives the current canvas even when the result is false.
bool current_text_layer(canvas** document, text_cruiser** layer) {
  canvas* c = current_canvas;
  cruiser* item = c ? c->current_layer : nullptr;
  auto* text = item && item->kind == kind_text ? dynamic_cast<text_cruiser*>(item) : nullptr;
  if (text && !text->text_record) text = nullptr;
  if (document) *document = c;
  if (layer) *layer = text;
  return text != nullptr;
}

bool current_text_layer_of(canvas** document, text_cruiser** layer) { return current_text_layer(document, layer); }

// Brings the channels list, the layer controls and the menus up to date after a played creation,
// deletion or character. Clear, cut and paste call just update_menu_state.
void text_refresh_tail() {
  rebuild_channels_list();
  refresh_layer_controls(true);
  prep_desired_memory();
  update_menu_state();
}

bool text_clear_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  return range_command(mode, session, header, argument, "text_clear", kTextClearOpcode, [](canvas*, TextRecord& r) {
    text_edit_clear(&r);
    update_menu_state();
  });
}

bool text_cut_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  return range_command(mode, session, header, argument, "text_cut", kTextCutOpcode, [](canvas*, TextRecord& r) {
    text_edit_cut(&r);
    update_menu_state();
  });
}

bool text_delete_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  // Unlike clear and cut, this play function marks the document changed and renames the layer
  // itself, the name being set before the channels list is rebuilt.
  return range_command(mode, session, header, argument, "text_delete", kTextDeleteOpcode, [](canvas* c, TextRecord& r) {
    r.delete_backward(true);
    set_document_changed(c->document_changed, true);
    name_text_layer_from_text(r.layer);
    text_refresh_tail();
  });
}

bool text_create_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return true;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      double x = 0, y = 0;
      if (!script_parse_double_arg(cursor, "x", &x, 0, kCreateLimit) ||
          !script_parse_double_arg(cursor, "y", &y, 0, kCreateLimit) || !script_expect_end_of_line(cursor))
        return false;
      ScriptSession* to = target_of(cursor, session);
      const ScriptRecordHeader h{kTextCreateOpcode, 0, 16};
      put_or_record(to, &h, sizeof h, kScriptHeader);
      // Rounds to 16.16: 10.5 becomes 688128. Adding 0.5 rounds correctly because the limits
      // exclude negative values, and the upper limit, 16382 * 65536, still fits 32 bits.
      const int32_t point[2] = {static_cast<int32_t>(x * 65536 + 0.5), static_cast<int32_t>(y * 65536 + 0.5)};
      put_or_record(to, point, sizeof point, kScriptLongs);
      return true;
    }
    case kScriptPrint:
    case kScriptPlay: {
      int32_t point[2] = {};
      if (!header || session_get_bytes(session, point, sizeof point, kScriptLongs) != kSessionDelivered) return false;
      if (mode == kScriptPrint) {
        char line[64];
        // The point goes back to pixels with one decimal, so 688128 prints as 10.5.
        std::snprintf(line, sizeof line, "text_create x %4.1f y %4.1f\n", point[0] / 65536.0, point[1] / 65536.0);
        script_print_line(line);
        return true;
      }
      // The canvas comes from the current edit area, not from current_canvas, and having none is a
      // failure here, unlike in the commands that edit an existing text.
      BrslEditArea* area = current_edit_area();
      canvas* c = area ? area->GetCanvas() : nullptr;
      if (!c) return false;
      // Undoing the played layer chooses again the layer chosen before it, not the canvas.
      cruiser* chosen_before = c->current_layer;
      // Played into a picture of another size, the text starts where the strokes and fills land.
      const auto* node = static_cast<const PlaybackNode*>(argument);
      // When playing, argument is a playback node, not the text cursor it is in parsing, and it
      // may be null. The point is mapped in place, before the layer is started at it.
      if (node && node->mapping_active) map_recorded_fixed_point(node, point, point);
      deselect_layers(c, true);
      text_cruiser* layer = start_text_layer_at(c, point[0], point[1], chosen_before);
      if (!layer) return false;
      set_document_changed(c->document_changed, true);
      text_refresh_tail();
      layer->text_record->refresh_layer();
      point_text_palette_at(0);
      return true;
    }
    case kScriptDescribe:
      // The body is two 32-bit values, so y lies 4 bytes after x.
      describe_script_int_param(kCreateXLabel, session_tell(session), 1, 0);
      describe_script_int_param(kCreateYLabel, session_tell(session) + 4, 1, 1);
      return true;
    default:
      return true;
  }
}

bool text_char_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return true;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int16_t start = 0, end = 0;
      int32_t code = 0;
      if (!parse_range(cursor, &start, &end) || !script_parse_long_arg(cursor, "ch", &code, 0, kCharacterLimit) ||
          !script_expect_end_of_line(cursor))
        return false;
      put_char(target_of(cursor, session), start, end, static_cast<uint32_t>(code));
      return true;
    }
    case kScriptPrint:
    case kScriptPlay: {
      int16_t range[2];
      int32_t code = 0;
      // Range first, then character, as put_char wrote them.
      if (!header || !read_range(session, range) ||
          session_get_bytes(session, &code, 4, kScriptLongs) != kSessionDelivered)
        return false;
      if (mode == kScriptPrint) {
        script_print_line(char_line(range, code));
        return true;
      }
      canvas* c = nullptr;
      text_cruiser* layer = nullptr;
      if (!current_text_layer(&c, &layer)) return true;
      TextRecord& r = *layer->text_record;
      // Selected before the insertion, which takes its place from the record's selection; its last
      // argument notes the typing for undo.
      text_select_range(&r, range[0], range[1]);
      text_insert_char(&r, static_cast<uint32_t>(code), true);
      name_text_layer_from_text(layer);
      set_document_changed(c->document_changed, true);
      text_refresh_tail();
      return true;
    }
    case kScriptDescribe:
      describe_range(session);
      // The character lies 4 bytes on, past the two range words.
      describe_script_long_param(kCharacterLabel, session_tell(session) + 4, 0, kCharacterLimit);
      return true;
    default:
      return true;
  }
}

bool text_paste_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return true;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int16_t start = 0, end = 0;
      unsigned char text[256] = {};
      if (!parse_range(cursor, &start, &end) || !script_match_keyword(cursor, "text") ||
          !script_parse_quoted_pstring(cursor, text) || !script_expect_end_of_line(cursor))
        return false;
      // The quoted text arrives with its length in front, at most 255 characters, so 257 bytes
      // hold it and its terminator. The pieces print_paste writes are kept within 160 quoted
      // characters and so fit.
      char c_text[257] = {};
      tbx_pstr_to_cstr(text, c_text);
      put_paste(target_of(cursor, session), start, end, c_text);
      return true;
    }
    case kScriptPrint:
    case kScriptPlay: {
      int16_t range[2];
      int16_t n = 0;
      // The length is checked before it sizes a buffer: negative values and 1024 or more are
      // refused, which leaves 1023 as the longest text.
      if (!header || !read_range(session, range) ||
          session_get_bytes(session, &n, 2, kScriptWords) != kSessionDelivered || n < 0 || n >= kIndexLimit)
        return false;
      // Sized with the padding so that the read takes in the whole body, the spare byte included.
      // It is at least n + 1 long, so the terminator set at n below stays inside.
      std::vector<char> text(static_cast<size_t>(padded_length(n)), 0);
      if (session_get_bytes(session, text.data(), static_cast<int32_t>(text.size()), kScriptRaw) != kSessionDelivered)
        return false;
      // The terminator is set whatever byte was read there, so the text ends at its stated length.
      text[static_cast<size_t>(n)] = 0;
      if (mode == kScriptPrint) {
        print_paste(range, text.data());
        return true;
      }
      canvas* c = nullptr;
      text_cruiser* layer = nullptr;
      if (!current_text_layer(&c, &layer)) return true;
      layer->text_record->set_selection(range[0], range[1]);
      // The record keeps the text as the layer held it; a paste takes the clipboard's form.
      layer->text_record->insert_text(portable_text(text.data()).c_str());
      update_menu_state();
      return true;
    }
    case kScriptDescribe:
      describe_range(session);
      describe_script_short_param(kLengthLabel, session_tell(session) + 4, 1, kIndexLimit);
      // The text begins after the range and the length word, 6 bytes in, and what remains of the
      // record is its padded size: a record of 18 leaves 4. The total comes from the header, so
      // without one this field is left out.
      if (header) describe_script_data_block(kCharacterLabel, session_tell(session) + 6, header->length - 14);
      return true;
    default:
      return true;
  }
}
