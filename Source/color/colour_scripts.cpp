/*
 * Implements two script commands, the paper colour and the printable-colours-only setting, each
 * through a handler that parses, prints, plays or describes by mode. Playback of the setting and
 * set_printable_colors_only share switch_printable_mode, which loads or releases the separation
 * tables, updates the engine's colours and refreshes the controls. The working colours themselves
 * are never clamped here, and switching off relies on that to restore them.
 */
#include "color/colour_scripts.h"

#include <cstdio>

#include "app/dialogs/alerts.h"
#include "app/text/string_lists.h"
#include "color/colour_controls.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/printable_colours.h"
#include "color/separation_tables.h"
#include "commands/control_binding.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "paint/brush_host.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

constexpr int16_t kColourLabel = 65;
constexpr int16_t kPrintableLabel = 376;
constexpr int16_t kColourRecordBytes = 12;
constexpr int16_t kMessagesList = 1;
constexpr int16_t kSeparationNameItem = 190;

bool read_colour(ScriptSession* session, uint32_t* colour) {
  return session_get_bytes(session, colour, 4, kScriptColours) == kSessionDelivered;
}

// Writes to one given session, for text being parsed; record_paper_color sends the same header and
// colour to the recording sessions. Both put the header first, as the handler's reads expect.
void write_paper_record(ScriptSession* session, uint32_t colour) {
  const ScriptRecordHeader header{kPaperColorOpcode, 0, kColourRecordBytes};
  session_put_bytes(session, &header, sizeof header, kScriptHeader);
  session_put_bytes(session, &colour, 4, kScriptColours);
}

// The channels must come in the order red, green, blue, each 0 to 255, with nothing after them;
// otherwise no record is written. Red 255, green 250, blue 240 becomes 0xFFFAF0.
bool parse_paper_colour(ScriptTextCursor* cursor, ScriptSession* session) {
  int16_t red = 0, green = 0, blue = 0;
  if (!script_parse_short_arg(cursor, "red", &red, 0, 255) || !script_parse_short_arg(cursor, "green", &green, 0, 255) ||
      !script_parse_short_arg(cursor, "blue", &blue, 0, 255) || !script_expect_end_of_line(cursor))
    return false;
  // The session attached to the cursor wins over the one passed to the handler.
  write_paper_record(cursor && cursor->session ? cursor->session : session,
                     static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue));
  return true;
}

// The tables this mode holds while it is on (the export may hold them as well).
bool& mode_loaded_tables() {
  // Remembers what the load reported, so that the release is told whether this mode took the
  // tables.
  static bool loaded = false;
  return loaded;
}

// Switches the mode; false when the tables could not be had (the mode stays off).
bool switch_printable_mode(bool on) {
  // Tables are loaded or released only on a real change of state. Asking for the state already in
  // force skips both branches but still refreshes the controls and succeeds.
  if (printable_colors_only_switch && !on) {
    release_separation_tables(mode_loaded_tables());
    mode_loaded_tables() = false;
    printable_colors_only_switch = 0;
    // While the mode was on, the engine held printable versions; the working colours still hold
    // the originals, so copying them brings back what the user chose.
    set_brush_state_cur_color(current_colours().current);
    set_brush_state_bkg_color(current_colours().background);
  } else if (!printable_colors_only_switch && on) {
    unsigned char name[256] = {};
    get_indexed_pstring(name, kMessagesList, kSeparationNameItem);
    bool loaded = false;
    // On failure the alert is shown and the function leaves before the switch or any control
    // changes.
    if (!load_separation_tables(name, &loaded)) {
      error_alert(kOutOfMemoryAlert);
      return false;
    }
    mode_loaded_tables() = loaded;
    printable_colors_only_switch = 1;
    // Clamps the engine's two colours in place, index 0 for the current one and 1 for the
    // background.
    clamp_to_printable_color(&brush_host_globals.painting_colour[0]);
    clamp_to_printable_color(&brush_host_globals.painting_colour[1]);
  }
  // With the current colour being edited the full main redraw also covers the fill preview;
  // otherwise the two swatches are enough.
  if (editing_current_colour()) {
    redraw_color_controls(true, false);
  } else {
    redraw_bound_controls(kCurrentColorControl, false);
    redraw_bound_controls(kBackgroundColorControl, false);
  }
  // Shows the switch as it now stands, not the value asked for.
  set_bound_controls_bool(kPrintableColorOnlyControl, printable_colors_only_switch != 0, false);
  return true;
}

}  // namespace

void record_paper_color(uint32_t colour) {
  const ScriptRecordHeader header{kPaperColorOpcode, 0, kColourRecordBytes};
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  record_to_all_sessions(&colour, 4, kScriptColours);
}

// The record's header is not needed, since paper colour has no variants. The modes that read
// expect the session at the colour bytes and return false when these are not delivered.
bool paper_color_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  uint32_t colour = 0;
  switch (mode) {
    case kScriptParse: return parse_paper_colour(static_cast<ScriptTextCursor*>(argument), session);
    case kScriptPrint: {
      if (!read_colour(session, &colour)) return false;
      char line[80];
      std::snprintf(line, sizeof line, "set_paper_color red %u green %u blue %u\n", colour >> 16 & 0xFF,
                    colour >> 8 & 0xFF, colour & 0xFF);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      if (!read_colour(session, &colour)) return false;
      // Without a current canvas no paper changes, but the command is still recorded and playback
      // goes on.
      if (current_canvas) current_canvas->paper_colour = colour;
      record_paper_color(colour);
      return true;
    case kScriptDescribe:
      // The position must be taken before read_colour moves past the bytes being described.
      describe_script_color_param(kColourLabel, session_tell(session));
      return read_colour(session, &colour);
    default: return true;
  }
}

// The setting is a single 16-bit word, read from the session's word data by print, play and
// describe.
bool printable_colors_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t value = 0;
  switch (mode) {
    case kScriptParse:
      script_parse_checkbox_setting(static_cast<ScriptTextCursor*>(argument), session, kPrintableColorsSetting);
      return true;
    case kScriptPrint:
      if (session_get_bytes(session, &value, 2, kScriptWords) != kSessionDelivered) return false;
      script_print_checked("printable_colors_only", value);
      return true;
    case kScriptPlay:
      if (session_get_bytes(session, &value, 2, kScriptWords) != kSessionDelivered) return false;
      // Any non-zero word turns the mode on, while the record below keeps the word exactly as it
      // was read.
      switch_printable_mode(value != 0);
      record_short_setting(kPrintableColorsSetting, value);
      return true;
    case kScriptDescribe:
      describe_script_flag_param(kPrintableLabel, session_tell(session));
      return session_get_bytes(session, &value, 2, kScriptWords) == kSessionDelivered;
    default: return true;
  }
}

void set_printable_colors_only(bool on) {
  // A failed switch is not recorded, so a script does not claim a mode that never came on. Asking
  // for the mode already in force is recorded.
  if (!switch_printable_mode(on)) return;
  record_short_setting(kPrintableColorsSetting, printable_colors_only_switch);
}
