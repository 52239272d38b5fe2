/*
 * Carries one working colour through a session script: a text line is parsed into a record, and a
 * record is printed back as text or played into the colour slots and the brush engine.
 * color_script_handler picks the path by mode; its reading modes expect the session to stand at
 * the four colour bytes that follow the header. Bit 0 of the header's sub-code tells the current
 * colour from the background one when writing, printing and playing.
 */
#include "color/color_records.h"

#include <cstdio>

#include "app/dialogs/dialog_items.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/packed_hls.h"
#include "color/working_colours.h"
#include "commands/event_change_flags.h"
#include "dabworks.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "view/colours_gradient_choice.h"

namespace {

constexpr int16_t kColorLabel = 65;
constexpr int32_t kColorRecordBytes = 12;

// Nothing is written until the whole line has been accepted, so a bad channel or trailing text
// leaves the session without a half record. Red 255, green 128, blue 0 packs to 0xFF8000.
bool parse(ScriptTextCursor* cursor, ScriptSession* session) {
  int16_t red = 0, green = 0, blue = 0;
  if (!script_parse_short_arg(cursor, "red", &red, 0, 255) || !script_parse_short_arg(cursor, "green", &green, 0, 255) ||
      !script_parse_short_arg(cursor, "blue", &blue, 0, 255) || !script_expect_end_of_line(cursor))
    return false;
  // The cursor's own session takes precedence; the handler's session serves only when the cursor
  // carries none.
  record_color_to_session(cursor && cursor->session ? cursor->session : session, script_keyword_extra(),
                          static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue));
  return true;
}

// A run of records of the same colour plays as its last one: only that colour is applied.
bool play(ScriptSession* session, ScriptRecordHeader* header) {
  const bool main = header->sub_code & 1;
  uint32_t colour = 0;
  for (;;) {
    if (session_get_bytes(session, &colour, 4, kScriptColours) != kSessionDelivered) return false;
    // Kept before looking ahead, because reading the next header moves the session past it and a
    // foreign record must be handed back whole.
    const int32_t next_at = session_tell(session);
    ScriptRecordHeader next{};
    // Failing to get another header, as at the end of the session, is no error here: the loop ends
    // and the colour already read is still applied.
    const int16_t got = session_get_bytes(session, &next, sizeof next, kScriptHeader);
    // Opcode, colour kind and length must all match, so a current colour followed by a background
    // one plays as two separate changes.
    if (got == kSessionDelivered && next.opcode == kColorOpcode && ((next.sub_code & 1) != 0) == main &&
        next.length == kColorRecordBytes) {
      // An abort inside a run returns before any slot is touched, so the colours stay as they
      // were.
      if (check_user_abort()) return false;
      continue;
    }
    // The next record is another command's: it starts there.
    if (got == kSessionDelivered && !session_seek(session, next_at)) return false;
    break;
  }
  // The record's colour goes to its own slot and to the engine even while the other colour is
  // active; only the active one is made printable, by the change applied after.
  CurrentColours& now = current_colours();
  // Only the low 24 bits are colour: 0x01FF8000 becomes 0xFF8000.
  colour &= 0x00FFFFFF;
  if (main) {
    now.current = colour;
    // The packed HLS twin is set along with the RGB slot, since the two must describe the same
    // colour.
    colour_hls_values().current = rgb_to_hls(colour);
    set_brush_state_cur_color(colour);
    record_main_color();
  } else {
    now.background = colour;
    colour_hls_values().background = rgb_to_hls(colour);
    set_brush_state_bkg_color(colour);
    record_background_color();
  }
  apply_color_change(0);
  select_current_colors_gradient();
  return true;
}

}  // namespace

// The header goes first and the colour second, the order in which play and print read them back.
// The change flag raised at the end matches the kind of colour written.
void record_color_to_session(ScriptSession* session, bool is_main, uint32_t colour) {
  const ScriptRecordHeader h{kColorOpcode, static_cast<int16_t>(is_main ? 1 : 0), kColorRecordBytes};
  const uint32_t value = colour & 0x00FFFFFF;
  session_put_bytes(session, &h, sizeof h, kScriptHeader);
  session_put_bytes(session, &value, 4, kScriptColours);
  event_change_flags |= is_main ? kMainColourChangedFlag : kBackgroundColourChangedFlag;
}

// Print and play refuse a null header because they need its sub-code; parse and describe do not
// look at it. A mode not listed counts as handled.
bool color_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptParse: return parse(static_cast<ScriptTextCursor*>(argument), session);
    case kScriptPrint: {
      uint32_t colour = 0;
      if (!header || session_get_bytes(session, &colour, 4, kScriptColours) != kSessionDelivered) return false;
      char line[96];
      std::snprintf(line, sizeof line, "%s red %u green %u blue %u\n", (header->sub_code & 1) ? "color" : "background_color",
                    colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: return header && play(session, header);
    case kScriptDescribe: {
      // The position is taken before the read, while it still points at the colour bytes; the read
      // then steps over them.
      describe_script_color_param(kColorLabel, session_tell(session));
      uint32_t colour = 0;
      return session_get_bytes(session, &colour, 4, kScriptColours) == kSessionDelivered;
    }
    default: return true;
  }
}
