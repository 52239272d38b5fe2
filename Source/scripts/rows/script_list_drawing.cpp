/*
 * Paints the rows of the Script List and turns header edits and scroll-bar clicks into stream
 * changes and redraws. draw_script_row places a described row by its distance from top_row and
 * reads its value through value_text, from the session of the walk in progress. The walk callback
 * and redraw_reported_row both end there, and both depend on the shared draw context holding the
 * port and bounds beforehand. rewrite_row_header borrows the walk's session or opens its own.
 * script_list_scroll_click fills scroll_tracking before the bar is tracked, because the step
 * function works from that state.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/graphics/interface_drawing.h"
#include "app/graphics/interface_fonts.h"
#include "app/graphics/packed_colours.h"
#include "app/text/string_lists.h"
#include "commands/control_binding.h"
#include "palettes/objects/object_drawing.h"
#include "palettes/objects/scroll_bar_object.h"
#include "palettes/PaletteRecord.h"
#include "palettes/quickdraw_rect_object.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/rows/script_list.h"
#include "scripts/rows/script_list_draw_context.h"
#include "scripts/rows/script_list_state.h"
#include "scripts/rows/script_row_walk.h"
#include "scripts/rows/scroll_tracking.h"
#include "scripts/script_library.h"
#include "scripts/session_script.h"
#include "tbx_draw.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "palettes/objects/palette_drawing_routines.h"

namespace {

// Pixels per depth level. The triangle is drawn inside this margin, left of the row's x.
constexpr int16_t kIndent = 16;
constexpr int16_t kFrameTexts = 400;
constexpr int16_t kOffText = 107;
constexpr int16_t kOnText = 108;
constexpr int16_t kColourFormat = 109;
constexpr PackedRgb kWhite = 0xFFFFFF;
constexpr PackedRgb kBlack = 0;
constexpr PackedRgb kCellFrame = 0x999999;
constexpr PackedRgb kOpenedTriangle = 0xB0FFB0;
constexpr PackedRgb kClosedTriangle = 0xA0A0A0;
constexpr PackedRgb kDarkEdge = 0x404040;
constexpr PackedRgb kLightEdge = 0xE0E0E0;
constexpr PackedRgb kMidEdge = 0x808080;

// Leaves the port's fore colour changed, so a caller that draws afterwards has to set its own.
void fill(const ShortRect& r, PackedRgb colour) {
  set_fore_color_packed(colour);
  tbx_fill_rect(&r);
}

void line(int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
  tbx_move_pen_to(h1, v1);
  tbx_draw_line_to(h2, v2);
}

// The triangle in the 16 pixels left of x, centred on y + 11, with edges that make it look raised.
void draw_disclosure(int16_t x, int16_t y, bool opened) {
  // Right and bottom lie outside the box, hence the -1 in the edge lines. With x = 100 and y = 0
  // the opened box spans 87 to 98 across, and its tip falls at (87 + 97) / 2 = 92.
  const ShortRect box = opened ? ShortRect{static_cast<int16_t>(y + 7), static_cast<int16_t>(x - 13),
                                           static_cast<int16_t>(y + 14), static_cast<int16_t>(x - 2)}
                               : ShortRect{static_cast<int16_t>(y + 5), static_cast<int16_t>(x - 11),
                                           static_cast<int16_t>(y + 17), static_cast<int16_t>(x - 4)};
  set_fore_color_packed(opened ? kOpenedTriangle : kClosedTriangle);
  draw_arrow_triangle(box, opened ? kArrowDown : kArrowRight);
  if (opened) {
    // The edges go on after the filled triangle, otherwise the fill would cover them.
    set_fore_color_packed(kLightEdge);
    line(box.left, box.top, static_cast<int16_t>(box.right - 1), box.top);
    set_fore_color_packed(kDarkEdge);
    line(static_cast<int16_t>(box.right - 1), box.top, static_cast<int16_t>((box.left + box.right - 1) / 2),
         static_cast<int16_t>(box.bottom - 1));
    set_fore_color_packed(kMidEdge);
    line(box.left, box.top, static_cast<int16_t>((box.left + box.right - 1) / 2), static_cast<int16_t>(box.bottom - 1));
  } else {
    set_fore_color_packed(kLightEdge);
    line(box.left, box.top, box.left, static_cast<int16_t>(box.bottom - 1));
    set_fore_color_packed(kMidEdge);
    line(box.left, box.top, static_cast<int16_t>(box.right - 1), static_cast<int16_t>((box.top + box.bottom - 1) / 2));
    set_fore_color_packed(kDarkEdge);
    line(box.left, static_cast<int16_t>(box.bottom - 1), static_cast<int16_t>(box.right - 1),
         static_cast<int16_t>((box.top + box.bottom - 1) / 2));
  }
  set_fore_color_packed(kBlack);
}

// The first byte holds the length, so the text starts at text + 1. The zeroed buffer makes an
// entry that writes nothing come out as an empty string.
std::string list_text(int16_t list, int16_t item) {
  unsigned char text[256] = {};
  get_indexed_pstring(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Loads the menu for this one lookup and frees it again on every path that loaded it. Items count
// from 1; an item out of range or a menu that does not load gives an empty string.
std::string menu_item_text(int16_t menu_id, int16_t item) {
  std::string text;
  if (TbxMenuHandle menu = tbx_load_menu(menu_id)) {
    unsigned char name[256] = {};
    if (item >= 1 && item <= tbx_count_menu_items(menu)) {
      tbx_get_menu_item_text(menu, item, name);
      text.assign(reinterpret_cast<const char*>(name + 1), name[0]);
    }
    tbx_free_menu(menu);
  }
  return text;
}

// The result is cut at 63 characters if the number needs more.
std::string format(const char* f, double v) {
  char text[64];
  std::snprintf(text, sizeof text, f, v);
  return text;
}

// The value text of the row, read from the script at the row's position; for a choice the text
// that stands for the row instead.
std::string value_text(ScriptSession* s, const ScriptParamDescription& d, std::string* choice) {
  // Moves the session's stream position and does not put it back; draw_script_row does that around
  // the call.
  if (!s || !session_seek_stream(s, d.position)) return {};
  auto get = [s](void* out, int32_t n, int16_t conversion) { return session_get_bytes(s, out, n, conversion) == kSessionDelivered; };
  switch (d.kind) {
    case kParamByteFlag: {
      uint8_t v = 0;
      return get(&v, 1, kScriptRaw) ? list_text(kFrameTexts, v ? kOnText : kOffText) : std::string();
    }
    case kParamFlag: {
      int16_t v = 0;
      return get(&v, 2, kScriptWords) ? list_text(kFrameTexts, v ? kOnText : kOffText) : std::string();
    }
    case kParamChoice: {
      int16_t v = 0;
      // The stored number is an offset from the row's first label: word_a 5 and a stored 2 pick
      // entry 7. The text goes out through choice because it replaces the label instead of
      // following it.
      if (get(&v, 2, kScriptWords)) *choice = list_text(kParamLabelList, static_cast<int16_t>(v + d.word_a));
      return {};
    }
    case kParamMenuItem: {
      int16_t v = 0;
      if (!get(&v, 2, kScriptWords)) return {};
      // long_a shifts the stored number to the menu's 1-based items: a stored 0 with long_a 1
      // picks the first item.
      const std::string item = menu_item_text(d.word_a, static_cast<int16_t>(v + d.long_a));
      return item.empty() ? std::string() : " " + item;
    }
    case kParamShort:
    case kParamScaledShort: {
      int16_t v = 0;
      return get(&v, 2, kScriptWords) ? " " + std::to_string(v) : std::string();
    }
    case kParamUnsignedShort: {
      uint16_t v = 0;
      return get(&v, 2, kScriptWords) ? " " + std::to_string(v) : std::string();
    }
    case kParamFixed:
    case kParamInt: {
      int32_t v = 0;
      // 16.16 fixed point: a stored 98304 is 1.5 and shows as 1.500000.
      return get(&v, 4, kScriptLongs) ? format(" %f", v / 65536.0) : std::string();
    }
    case kParamExtended:
    case kParamDouble: {
      double v = 0;
      return get(&v, sizeof v, kScriptExtended) ? format(" %f", v) : std::string();
    }
    case kParamFixedFloat:
    case kParamFloat: {
      float v = 0;
      return get(&v, 4, kScriptFloats) ? format(" %f", v) : std::string();
    }
    case kParamLong: {
      int32_t v = 0;
      return get(&v, 4, kScriptLongs) ? " " + std::to_string(v) : std::string();
    }
    case kParamFract: {
      int32_t v = 0;
      // 2.30 fixed point, divided by 2^30 in two steps: 0x40000000 gives 1.0.
      return get(&v, 4, kScriptLongs) ? format(" %f", v / 65536.0 / 16384.0) : std::string();
    }
    case kParamColor: {
      uint32_t v = 0;
      if (!get(&v, 4, kScriptColours)) return {};
      char text[128];
      // Splits 0x00RRGGBB into its bytes: 0x00FF8000 gives 255, 128 and 0.
      std::snprintf(text, sizeof text, list_text(kFrameTexts, kColourFormat).c_str(), static_cast<int>(v >> 16 & 0xFF),
                    static_cast<int>(v >> 8 & 0xFF), static_cast<int>(v & 0xFF));
      return text;
    }
    case kParamDataBlock: {
      uint8_t n = 0;
      // The count byte and its characters must both fit in the row: a length of 6 allows a count
      // of at most 5. Anything larger is taken as not being a text, and the row then shows its
      // label alone.
      if (d.length < 1 || !get(&n, 1, kScriptRaw) || n >= d.length) return {};
      std::string chars(n, '\0');
      if (n && !get(chars.data(), n, kScriptRaw)) return {};
      return " \"" + chars + "\"";
    }
    default:
      return {};
  }
}

// Page 0 counts as being on every page of the palette. A null area or one without a palette is not
// shown.
bool area_shown(const palette_obj* area) {
  return area && area->palette && (area->page == 0 || area->page == area->palette->current_page);
}

// The working session, or the shown script opened for the step (released by the caller through
// the returned flag).
ScriptSession* working_session(bool writable, bool* opened) {
  *opened = false;
  // A walk's session is preferred, and *opened stays false for it so that done_with leaves it to
  // the walk.
  ScriptSession* s = script_row_walk().session;
  if (s) return s;
  const int16_t shown = script_list_state().shown_script;
  if (shown < 0) return nullptr;
  s = open_session(script_storage_kind, shown, kScriptStream, nullptr);
  if (!s) return nullptr;
  if (writable) s->flags |= kSessionOpen;
  *opened = true;
  return s;
}

// Does nothing for a borrowed session. For one opened here the storage is released before the
// session itself is freed.
void done_with(ScriptSession* s, bool opened) {
  if (!opened) return;
  release_session_storage(s);
  free_session(s);
}

}  // namespace

// Returns 0 only for a null description; a row scrolled out of view draws nothing and still
// returns 1.
int32_t draw_script_row(const ScriptParamDescription* d, int16_t row) {
  if (!d) return 0;
  ScriptListState& list = script_list_state();
  if (row < list.top_row || row >= list.top_row + list.visible_rows) return 1;
  ScriptListDrawContext& context = script_list_draw_context();
  if (context.port) tbx_set_current_port(context.port);
  const ShortRect& b = context.bounds;
  const int32_t rel = row - list.top_row;
  const auto y = static_cast<int16_t>(b.top + kScriptRowHeight * rel);
  const auto x = static_cast<int16_t>(b.left + kIndent * d->depth);
  const ShortRect cell{static_cast<int16_t>(rel == 0 ? y + 1 : y), static_cast<int16_t>(b.left + 1),
                       static_cast<int16_t>(y + kScriptRowHeight + 1), static_cast<int16_t>(b.right - 1)};
  const bool selected = (d->flags & kRowFlagSelected) != 0;
  if (selected) {
    set_fore_color_packed(kCellFrame);
    tbx_frame_rect(&cell);
    // The highlight starts right of x, so the margin with the triangle stays outside it.
    fill(ShortRect{static_cast<int16_t>(cell.top + 1), static_cast<int16_t>(x + 1), static_cast<int16_t>(cell.bottom - 1),
                   static_cast<int16_t>(cell.right - 1)},
         highlight_color_packed());
  } else {
    fill(cell, kWhite);
    set_fore_color_packed(kCellFrame);
    tbx_frame_rect(&cell);
  }
  const bool opened = (d->flags & kRowFlagExpanded) != 0;
  // A record that is only a header has nothing to open and gets no triangle. The test for opened
  // is still needed: an expanded stroke start is reported with just the header's length, yet must
  // offer a way to close it.
  if ((d->kind == kParamRecord && (d->length > kRecordHeaderBytes || opened)) || d->kind == kParamSetting) {
    set_fore_color_packed(kCellFrame);
    line(static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1), static_cast<int16_t>(x + 1),
         static_cast<int16_t>(y + kScriptRowHeight));
    draw_disclosure(x, y, opened);
  }
  use_ui_font();
  // The label's measured width places the value: both are measured and drawn at the font's own
  // spacing, whatever an earlier drawer left in the port.
  tbx_set_char_extra(0);
  const PackedRgb text_colour = selected ? 0xFFFFFF : kBlack;
  const ShortRect text_rect{y, static_cast<int16_t>(x + 3), static_cast<int16_t>(y + kScriptRowHeight),
                            static_cast<int16_t>(b.right - 2)};
  int16_t at = text_rect.left;
  std::string choice;
  ScriptSession* s = script_row_walk().session;
  // Reading the value moves the stream that the running walk is using, so the position is kept
  // here and restored right after. Outside a walk there is no session and no value is drawn, which
  // does not matter for record rows, as they have none.
  const int32_t kept = s ? session_stream_position(s) : 0;
  std::string value = d->kind == kParamRecord || d->kind == kParamSetting ? std::string() : value_text(s, *d, &choice);
  if (s) session_seek_stream(s, kept);
  if (d->kind != kParamChoice && d->label[0]) {
    const int32_t size = draw_ui_label_colored(d->label, &text_rect, 0, kLabelAlignLeft, text_colour);
    // The upper 16 bits of the result are the label's width, so the value begins where the label
    // ended. Without a label it begins at the left edge.
    at = static_cast<int16_t>(at + (size >> 16));
  }
  if (!choice.empty()) value = choice;
  if (!value.empty()) {
    unsigned char text[256];
    // The length byte can hold at most 255, so a longer value is cut there.
    text[0] = static_cast<unsigned char>(std::min<size_t>(value.size(), 255));
    std::memcpy(text + 1, value.data(), text[0]);
    const ShortRect value_rect{text_rect.top, at, text_rect.bottom, text_rect.right};
    draw_ui_label_colored(text, &value_rect, 0, kLabelAlignLeft, text_colour);
  }
  tbx_set_char_extra(0);
  tbx_set_text_font(0);
  tbx_set_text_size(12);
  set_fore_color_packed(kBlack);
  return 1;
}

// Fits draw_script_row to the row callback's signature and drops its result.
void draw_script_row_callback(ScriptParamDescription* row, int16_t row_number) { draw_script_row(row, row_number); }

// Redraws one row without walking the script, from the description alone. Does nothing when the
// list control is not bound or its page is not showing. The caller's port is put back at the end.
void redraw_reported_row(const ScriptParamDescription& row, int16_t row_number) {
  auto* area = static_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(kScriptListControl));
  if (!area_shown(area)) return;
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  TbxCGrafPort* port = area->Port();
  if (port) tbx_set_current_port(port);
  const ScriptListState& list = script_list_state();
  if (row_number >= list.top_row && row_number < list.top_row + list.visible_rows) {
    // draw_script_row takes port and bounds from here, so they are filled before the call. The
    // region lives only for this one row, and its handle is cleared so that no stale one stays in
    // the shared context.
    ScriptListDrawContext& context = script_list_draw_context();
    context.first_row = row_number;
    context.end_row = static_cast<int16_t>(row_number + 1);
    context.scratch_region = tbx_new_region();
    context.port = port;
    context.bounds = area->content_rect;
    draw_script_row(&row, row_number);
    tbx_free_region(context.scratch_region);
    context.scratch_region = nullptr;
  }
  tbx_set_current_port(saved);
}

// Changes one display bit in the stored header; toggle takes precedence over set. Parameter rows
// are refused because their position points at a value, so a header written there would overwrite
// data. Returns true only when the whole header was written.
bool rewrite_row_header(const ScriptParamDescription& row, uint16_t bit, bool set, bool toggle) {
  if (!is_record_row(row)) return false;
  bool opened = false;
  ScriptSession* s = working_session(true, &opened);
  if (!s) return false;
  const bool was_open = (s->flags & kSessionOpen) != 0;
  s->flags |= kSessionOpen;
  const int32_t kept = session_stream_position(s);
  bool ok = false;
  ScriptRecordHeader h;
  if (!session_seek_stream(s, row.position)) {
    show_script_message(kRowSeekFailed);
  } else if (session_get_bytes(s, &h, kRecordHeaderBytes, kScriptHeader) != kSessionDelivered) {
    // Reading moved the stream past the header, so a second seek is needed before writing it back
    // in place.
    show_script_message(kRowReadFailed);
  } else if (!session_seek_stream(s, row.position)) {
    show_script_message(kRowSeekFailed);
  } else {
    auto sub = static_cast<uint16_t>(h.sub_code);
    sub = toggle ? static_cast<uint16_t>(sub ^ bit) : set ? static_cast<uint16_t>(sub | bit) : static_cast<uint16_t>(sub & ~bit);
    h.sub_code = static_cast<int16_t>(sub);
    session_overwrite_bytes(s, &h, kRecordHeaderBytes, kScriptHeader);
    // Success is judged by the stream having advanced by exactly one header.
    ok = session_stream_position(s) == row.position + kRecordHeaderBytes;
    if (!ok) show_script_message(kRowWriteFailed);
  }
  // A walk in progress goes on behind the header it read.
  if (!opened) session_seek_stream(s, kept);
  // A borrowed session gets its flag back as it was; one opened here is about to be freed anyway.
  if (!was_open && !opened) s->flags &= static_cast<uint16_t>(~kSessionOpen);
  done_with(s, opened);
  return ok;
}

void deselect_row(ScriptParamDescription* row, int16_t row_number) {
  if (!(row->flags & kRowFlagSelected) || !is_record_row(*row)) return;
  rewrite_row_header(*row, row_selected, false);
  // The redraw paints from this description and not from the stream, so its flag has to be cleared
  // before the call.
  row->flags &= static_cast<uint16_t>(~kRowFlagSelected);
  redraw_reported_row(*row, row_number);
}

// Brings a hidden row to about the middle of the list and returns whether top_row was set anew.
// With 30 rows and 8 visible, row 20 gives top 16, row 2 gives 0, and row 28 lies past 26 and
// gives 22. The caller does the redraw.
bool scroll_script_list_to_row(int16_t row) {
  ScriptListState& list = script_list_state();
  const int32_t n = count_script_rows();
  if (row >= list.top_row && row < list.top_row + list.visible_rows) return false;
  const int32_t half = list.visible_rows / 2;
  if (row < half)
    list.top_row = 0;
  else if (row > n - list.visible_rows + half)
    list.top_row = n - list.visible_rows;
  else
    list.top_row = row - half;
  // A script shorter than the list would give a negative top: 5 rows with 8 visible give -3.
  if (list.top_row < 0) list.top_row = 0;
  return true;
}

// Reports the range in rows, not pixels, so the bar's value is directly the list's top_row.
void script_list_scroll_range(palette_obj*, int32_t* view_size, int32_t* content_size, int32_t* value,
                              int32_t* visible_size) {
  const ScriptListState& list = script_list_state();
  *content_size = count_script_rows();
  *value = list.top_row;
  *visible_size = list.visible_rows;
  *view_size = list.visible_rows;
}

ScrollTracking& scroll_tracking() {
  static ScrollTracking tracking;
  return tracking;
}

namespace {

// One step of the held part: the list follows the bar at once.
void apply_script_list_scroll_step(TbxControlRecord* control) {
  ScrollTracking& t = scroll_tracking();
  int32_t v = tbx_get_control_value(control) + t.scroll_delta;
  if (v < 0) v = 0;
  const int16_t maximum = tbx_get_control_max(control);
  if (v > maximum) v = maximum;
  // At either end the clamped value equals the last one, so holding the button there causes no
  // further redraws.
  if (v == t.scroll_value) return;
  tbx_set_control_value(control, static_cast<int16_t>(v));
  script_list_state().top_row = static_cast<int16_t>(v);
  t.scroll_value = tbx_get_control_value(control);
  redraw_bound_controls(kScriptListControl, true);
}

}  // namespace

// Steps only while the part reported is the one first pressed.
void script_list_scroll_action(TbxControlRecord* control, int16_t part) {
  if (control && part == scroll_tracking().scroll_part) apply_script_list_scroll_step(control);
}

// Returns 0 when the click hit no part of a control, and 1 once it has been dealt with.
int32_t script_list_scroll_click(scroll_bar_object* bar, const TbxEventRecord* event) {
  if (!bar || !event || !bar->palette || !bar->palette->window) return 0;
  make_palette_current(bar);
  TbxControlHandle control = nullptr;
  const int16_t part = tbx_find_control(event->where, bar->palette->window, &control);
  if (part <= 0 || !control) return 0;
  ScrollTracking& t = scroll_tracking();
  t.scroll_value = tbx_get_control_value(control);
  const int16_t visible = script_list_state().visible_rows;
  switch (part) {
    case kTbxInUpButton: t.scroll_delta = -1; break;
    case kTbxInDownButton: t.scroll_delta = 1; break;
    // A page moves one row less than is visible, so one row stays in view: 8 visible rows move by
    // 7.
    case kTbxInPageUp: t.scroll_delta = static_cast<int16_t>(1 - visible); break;
    case kTbxInPageDown: t.scroll_delta = static_cast<int16_t>(visible - 1); break;
    case kTbxInThumb:
      // The bar moves its own thumb here. Afterwards a step with delta 0 carries the new value to
      // the list, and scroll_value, still the value before the drag, shows whether anything
      // changed.
      tbx_track_mouse_in_control(control, event->where, nullptr);
      t.scroll_part = kTbxInThumb;
      t.scroll_delta = 0;
      apply_script_list_scroll_step(control);
      return 1;
    default: return 1;
  }
  // Has to be set before tracking starts, because the action compares each reported part with it.
  t.scroll_part = part;
  tbx_track_mouse_in_control(control, event->where, script_list_scroll_action);
  return 1;
}
