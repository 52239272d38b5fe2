/*
 * Holds the colour the selection mask is shown in, draws its palette swatch, and handles three
 * script commands for selection settings. Each handler is one function switched by mode: it
 * registers itself, parses a text line into a session record, prints a record as text, plays it or
 * describes it. The colour picker and the playback of a recorded colour meet in set_mask_colour,
 * which stores, shows and records the value. Print, play and describe read their value from the
 * session, and a short read makes them return false.
 */
#include "selection/selection_settings.h"

#include <cstdio>
#include <string>

#include "app/text/string_lists.h"
#include "color/colour_picker.h"
#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/small_pixmap.h"
#include "tbx_port.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "selection/channels/channel_lookup.h"
#include "selection/draw_mode.h"

namespace {

constexpr int16_t kDrawModeLabel = 114;
constexpr int16_t kTransparentMaskLabel = 132;
constexpr int16_t kMaskColourLabel = 133;
constexpr int16_t kMessages = 1;
constexpr int16_t kMaskColourPrompt = 187;
constexpr int16_t kMaskColourSwatch = 221;
constexpr int16_t kMaskColourPicker = 419;

// Delivers exactly two bytes or reports failure; the caller's value counts only when this returns
// true.
bool read_word(ScriptSession* session, int16_t* value) {
  return session_get_bytes(session, value, 2, kScriptWords) == kSessionDelivered;
}

bool read_long(ScriptSession* session, int32_t* value) {
  return session_get_bytes(session, value, 4, kScriptLongs) == kSessionDelivered;
}

// Parsed records go to the cursor's own session when it has one, otherwise to the session passed
// to the handler. A null cursor is allowed here.
ScriptSession* target(ScriptTextCursor* cursor, ScriptSession* session) {
  return cursor && cursor->session ? cursor->session : session;
}

// A mask channel of the canvas is shown over the picture.
bool channels_visible(const canvas* c) {
  // The walk ends at the first index with no entry. The entry for the canvas itself is skipped,
  // since it being visible does not mean a mask channel is shown.
  for (int32_t i = 0; const ChannelEntry* e = channel_entry_at(c, i); ++i)
    if (e->kind != kChannelEntryCanvas && channel_visible(c, e)) return true;
  return false;
}

// Returns 0 when there is no area or no pixmap could be made, and 1 once the swatch is drawn.
int32_t mask_colour_swatch_draw(quickdraw_rect_object* area) {
  if (!area) return 0;
  const ShortRect& r = area->content_rect;
  // The pixmap has the size of the content rectangle: top 10, bottom 26, left 5, right 37 gives 16
  // rows of 32 columns.
  TbxHandle pixmap = new_small_pixmap(static_cast<int16_t>(r.bottom - r.top), static_cast<int16_t>(r.right - r.left));
  if (!pixmap) return 0;
  fill_mask_color_swatch(pixmap, r, kSwatchDrawRequest);
  // The drawing goes to the area's port, so the port that was current is kept and put back
  // afterwards; otherwise later drawing would land in the swatch's port. The pixmap belongs to
  // this function and is freed on the way out.
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(area->Port());
  draw_small_pixmap_dithered(pixmap, r);
  tbx_set_current_port(saved);
  tbx_free_handle(pixmap);
  return 1;
}

int32_t mask_colour_picker_click(quickdraw_rect_object*, const TbxEventRecord*) {
  pick_mask_color();
  return 1;
}

}  // namespace

void fill_mask_color_swatch(TbxHandle pixmap, const ShortRect&, int16_t request) {
  if (request != kSwatchDrawRequest || !pixmap) return;
  uint32_t* pixels = small_pixmap_pixels(pixmap);
  // The pixels are filled as one run of rows times columns, so 16 rows of 32 take 512 values.
  const int32_t count = int32_t{small_pixmap_rows(pixmap)} * small_pixmap_columns(pixmap);
  for (int32_t i = 0; i < count; ++i) pixels[i] = selection_mask_colour();
}

void register_mask_colour_areas() {
  register_area_procedures(kMaskColourSwatch, nullptr, mask_colour_swatch_draw);
  register_area_procedures(kMaskColourPicker, mask_colour_picker_click, nullptr);
}

// Returns a reference to the single stored colour, so assigning through it changes the colour
// without any redraw or record. set_mask_colour is the way to change it with both.
uint32_t& selection_mask_colour() {
  static uint32_t colour = kDefaultMaskColour;
  return colour;
}

void set_mask_colour(uint32_t colour) {
  // The top byte is dropped, so 0xFF123456 is kept as 0x123456. The store comes before the redraw
  // because the swatch's drawing reads this value, and the recorded setting is the masked one too.
  selection_mask_colour() = colour & 0x00FFFFFF;
  redraw_bound_controls(kMaskColourSwatch, false);
  canvas* c = current_canvas;
  // A shown channel keeps its own colour; the selection's overlay takes the new one.
  if (c && !channels_visible(c)) c->invalidate_window();
  record_long_setting(kMaskColourSetting, static_cast<int32_t>(selection_mask_colour()));
}

void pick_mask_color() {
  unsigned char prompt[256] = {};
  get_indexed_pstring(prompt, kMessages, kMaskColourPrompt);
  uint32_t chosen = 0;
  // The picker starts from the present colour. When it returns false, the stored colour, the
  // display and the recording stay as they were.
  if (ask_user_for_color(selection_mask_colour(), &chosen, prompt)) set_mask_colour(chosen);
}

// The draw mode is stored as a two-byte word under an opcode of its own, while the two handlers
// below use setting numbers.
bool frisket_draw_mode_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t value = 0;
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("frisket_draw_mode", frisket_draw_mode_handler) == 0 &&
             register_script_opcode(kFrisketDrawModeOpcode, frisket_draw_mode_handler, 0) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // Accepts one number from 0 to 2 with nothing after it. Nothing is written to the session
      // until the whole line has parsed.
      if (!script_parse_short_arg(cursor, nullptr, &value, 0, 2) || !script_expect_end_of_line(cursor)) return false;
      // The record length of 10 covers the 8 header bytes and the 2 bytes of the value, so it has
      // to change if the value's size does.
      const ScriptRecordHeader header{kFrisketDrawModeOpcode, 0, 10};
      ScriptSession* s = target(cursor, session);
      return session_put_bytes(s, &header, 8, kScriptHeader) && session_put_bytes(s, &value, 2, kScriptWords);
    }
    case kScriptPrint:
      if (!read_word(session, &value)) return false;
      script_print_line("frisket_draw_mode " + std::to_string(value) + "\n");
      return true;
    case kScriptPlay:
      if (!read_word(session, &value)) return false;
      set_selection_draw_mode(value);
      return true;
    case kScriptDescribe:
      // The position is taken before the value is read, so it is where the value starts. The read
      // that follows moves past it and reports whether it was there.
      describe_script_int_param(kDrawModeLabel, session_tell(session), 0, 2);
      return read_word(session, &value);
    default:
      return true;
  }
}

bool mask_color_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int32_t colour = 0;
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("mask_color", mask_color_handler) == 0 &&
             register_script_setting_handler(kMaskColourSetting, mask_color_handler, true) == 0;
    case kScriptParse: {
      // The line as it is printed: the three bytes of the colour.
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // Each part is limited to 0 to 255, so none can spill into its neighbour when they are
      // packed: red 255, green 128, blue 0 becomes 0xFF8000.
      int16_t r = 0, g = 0, b = 0;
      if (!script_parse_short_arg(cursor, "red", &r, 0, 255) || !script_parse_short_arg(cursor, "green", &g, 0, 255) ||
          !script_parse_short_arg(cursor, "blue", &b, 0, 255) || !script_expect_end_of_line(cursor))
        return false;
      session_put_long_setting(target(cursor, session), kMaskColourSetting, r << 16 | g << 8 | b);
      return true;
    }
    case kScriptPrint: {
      if (!read_long(session, &colour)) return false;
      char line[80];
      // Unpacks in the order the parser packs, so a printed line parses back to the same colour:
      // 0xFF8000 prints as red 255 green 128 blue 0.
      std::snprintf(line, sizeof line, "mask_color red %d green %d blue %d\n", (colour >> 16) & 0xFF, (colour >> 8) & 0xFF,
                    colour & 0xFF);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      if (!read_long(session, &colour)) return false;
      // Playback takes the same path as the picker, so the swatch is redrawn and the masked colour
      // goes through record_long_setting here as well.
      set_mask_colour(static_cast<uint32_t>(colour));
      return true;
    case kScriptDescribe:
      describe_script_long_param(kMaskColourLabel, session_tell(session), 0, 0xFFFFFF);
      return read_long(session, &colour);
    default:
      return true;
  }
}

bool transparent_mask_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t value = 0;
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("transparent_mask", transparent_mask_handler) == 0 &&
             register_script_setting_handler(kTransparentMaskSetting, transparent_mask_handler, false) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // The checkbox parser is given both the cursor and the session that receives the setting, so
      // this case builds no record itself.
      return script_parse_checkbox_setting(cursor, target(cursor, session), kTransparentMaskSetting);
    }
    case kScriptPrint:
      if (!read_word(session, &value)) return false;
      script_print_checked("transparent_mask", value);
      return true;
    case kScriptPlay:
      return read_word(session, &value);
    case kScriptDescribe:
      describe_script_flag_param(kTransparentMaskLabel, session_tell(session));
      return read_word(session, &value);
    default:
      return true;
  }
}
