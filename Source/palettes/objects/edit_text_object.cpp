/*
 * Keeps a palette field's value as text in a text edit record and works out a 16.16 number from
 * that text when asked. Both constructors build the text record from bounds; the number form then
 * adds a slider and drop-down that bring the value format and, where there is one, a pointer to
 * the live setting. A click starts typing and registers end_typing, which finds the field through
 * g_typing and sends the result on to the command. Setting a value from outside changes only the
 * shown text and performs no command.
 */
#include "palettes/objects/edit_text_object.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/graphics/interface_drawing.h"
#include "app/graphics/interface_fonts.h"
#include "app/graphics/packed_colours.h"
#include "app/text/pstring_helpers.h"
#include "commands/control_binding.h"
#include "commands/menu_commands.h"
#include "commands/slider_procedures.h"
#include "palettes/CDropDownSliderControl.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_keys.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_text_entry.h"
#include "palettes/objects/slider_object.h"
#include "palettes/records/palette_stream.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_text.h"
#include "tbx_theme.h"
#include "TbxTextEditRecord.h"
#include "TbxWindowRecord.h"

namespace {

constexpr int16_t kLabelStyle = 6;
constexpr int32_t kWholeText = 32767;
// The text edit starts its line one pixel in and puts the caret one pixel past the last
// character: without this room the widest value loses its last column.
constexpr int16_t kTextLeadAndCaret = 2;
constexpr Fixed kPi = 205888;
constexpr Fixed kHalfTurnDegrees = 0xB40000;
// A field made from another palette's slider gets room for any number before it is fitted.
constexpr int16_t kCopiedTextWidening = 256;

// The field being typed into.
edit_text_object* g_typing = nullptr;

int32_t nearest(double x) { return saturated_whole(x + 0.5); }

// g_typing is cleared before the commit, so if the command ends text entry again, this finds no
// field and returns. Without commit the field is only repainted and its text is left as it stands.
void end_typing(TbxTextEditHandle, bool commit) {
  edit_text_object* field = g_typing;
  g_typing = nullptr;
  if (active_palette_text_field() == field) active_palette_text_field() = nullptr;
  if (!field) return;
  if (commit) field->CommitTyping();
  else field->Refresh(false);
}

// Cuts the text to what fits beside the length byte: with a field of 256, 300 characters become
// 255. field must be at least 1.
void set_pstring(unsigned char* out, const std::string& text, size_t field) {
  const size_t length = std::min(text.size(), field - 1);
  out[0] = static_cast<unsigned char>(length);
  std::copy_n(text.begin(), length, out + 1);
}

void move_record(TbxTextEditHandle record, int16_t dh, int16_t dv) {
  if (!record) return;
  record->destRect = tbx_moved_rect(record->destRect, dh, dv);
  record->viewRect = tbx_moved_rect(record->viewRect, dh, dv);
}

}  // namespace

// Undoes the value format, going from the number the user reads to the 16.16 value the setting
// keeps. Clamping to the range is left to GetFixedValue.
int32_t edit_field_value_from_typed(int16_t value_format, double typed) {
  const int32_t x = nearest(typed * 65536.0);
  switch (value_format) {
    // Degrees become radians: 90 gives 90 * 205888 / 180 = 102944, about 1.5708 in 16.16.
    case 1: return tbx_fixed_div(tbx_fixed_mul(x, kPi), kHalfTurnDegrees);
    // The result is the natural logarithm of half the typed number: 2 gives ln 1 = 0, and 20 gives
    // ln 10, about 2.303. Zero and below have no logarithm and give 0.
    case 2: {
      const int32_t half = x / 2;
      return half > 0 ? nearest(std::log(half / 65536.0) * 65536.0) : 0;
    }
    // A percentage becomes a fraction: 50 is 3276800 in 16.16, and a hundredth of that is 32768,
    // or 0.5.
    case 7: return x / 100;
    case 8:
    case 9: return x > 0 ? nearest(std::log(x / 65536.0) * 65536.0) : 0;
    // A percentage is added to one: 25 gives 16384 + 65536 = 81920, or 1.25.
    case 10: return x / 100 + 0x10000;
    default: return x;
  }
}

// The kind decides which tail follows the common header. Reading is sequential, so the order of
// the calls is the record's layout, skipped fields included.
edit_text_object::edit_text_object(PaletteRecordReader& reader) : palette_obj(reader) {
  if (kind == kEditTextKind) {
    text_font = reader.Short();
    text_size = reader.Short();
    // The record holds whole numbers: a stored 100 becomes 0x640000, which is 100.0 in 16.16.
    minimum = static_cast<int32_t>(reader.Short()) * 0x10000;
    maximum = static_cast<int32_t>(reader.Short()) * 0x10000;
    reader.Name(label, kPaletteLongName);
    reader.Name(command_name, kPaletteLongName);
    reader.Name(bind_name, kPaletteLongName);
    MakeTextRecord();
    if (text_record && label[0]) tbx_text_set_text(label + 1, label[0], text_record);
    if (text_record) tbx_text_set_selection(0, 0, text_record);
    // Binding waits until the text record exists, because from here on the field can be reached by
    // name.
    bind_control_by_name(true, bind_name, this);
    return;
  }

  // The number form, from a slider record: its value and flags are not used.
  reader.Long();
  slider_option = reader.Short();
  reader.Skip(4);
  minimum = reader.Long();
  maximum = reader.Long();
  step = reader.Long();
  text_font = reader.Short();
  text_size = reader.Short();
  value_format = reader.Short();
  reader.Short();
  reader.Name(label, kPaletteLongName);
  reader.Name(command_name, kPaletteLongName);
  reader.Name(bind_name, kPaletteLongName);
  kind = kEditTextKind;
  // The strip is cut out of the stored rectangle: a field from 0 to 100 keeps 0 to 90 for text and
  // gives 90 to 100 to the arrow. bounds must shrink before MakeTextRecord, which lays the text
  // out inside it.
  extra_hit_rect = ShortRect{bounds.top, static_cast<int16_t>(bounds.right - kArrowStripWidth), bounds.bottom, bounds.right};
  bounds.right = extra_hit_rect.left;
  tbx_union_rect(&bounds, &extra_hit_rect, &draw_rect);
  MakeTextRecord();
  MakeDropDown();
  if (text_record) tbx_text_set_selection(0, 0, text_record);
  bind_control_by_name(true, bind_name, this);
}

// A field copies this flag while it is made from a slider, so a later change leaves existing
// fields as they are.
uint8_t& substitute_binding_flag() {
  static uint8_t flag = 0;
  return flag;
}

edit_text_object::edit_text_object(const slider_object& source, PaletteRecord* palette_, int16_t page_, uint32_t flags_)
    : palette_obj(source) {
  // The header is a copy of the slider's, so what ties it to the source's place is replaced:
  // palette, page and flags take the new values, and the page record and container are cleared.
  kind = kEditTextKind;
  substitute = substitute_binding_flag();
  // The variant bit makes HasExtraHitRect true; without it the strip would be neither drawn nor
  // clickable.
  flags = flags_ | kPaletteObjVariant;
  palette = palette_;
  page = page_;
  page_record = nullptr;
  container = nullptr;
  slider_option = source.spare_id;
  minimum = source.min_value;
  maximum = source.max_value;
  step = source.step;
  text_font = source.text_font;
  text_size = source.text_size;
  value_format = source.value_format;
  std::memcpy(label, source.label_text, sizeof label);
  std::memcpy(command_name, source.command_name, sizeof command_name);
  std::memcpy(bind_name, source.bind_name, sizeof bind_name);
  // Here the strip is added outside the slider's rectangle: a right edge of 100 gives a strip from
  // 100 to 110, and draw_rect grows to cover both.
  extra_hit_rect = ShortRect{bounds.top, bounds.right, bounds.bottom, static_cast<int16_t>(bounds.right + kArrowStripWidth)};
  tbx_union_rect(&bounds, &extra_hit_rect, &draw_rect);
  MakeTextRecord();
  if (text_record) {
    text_record->destRect.right = static_cast<int16_t>(text_record->destRect.right + kCopiedTextWidening);
    text_record->viewRect.right = static_cast<int16_t>(text_record->viewRect.right + kCopiedTextWidening);
  }
  MakeDropDown();
  unsigned char text[256] = {};
  // MakeDropDown must have run by now, because FormatValue applies the value format only when a
  // slider exists. A live setting behind the slider wins over the source's stored value.
  FormatValue(slider && slider->value_ptr ? *slider->value_ptr : source.value, text);
  if (text_record) {
    tbx_text_set_text(text + 1, text[0], text_record);
    tbx_text_set_selection(0, 0, text_record);
  }
  bind_control_by_name(true, bind_name, this);
}

// If the slider cannot be made, slider and drop_down stay null and the field is left with typing
// alone; Click, KeyDown and CommitTyping test for this.
void edit_text_object::MakeDropDown() {
  ShortRect slider_rect{1, 0, 13, 100};
  char title[256];
  tbx_pstr_to_cstr(control_name, title);
  slider = slider_create(&slider_rect, minimum, maximum, nullptr, nullptr, slider_action_proc(command_name), title,
                         value_text_proc(value_format), step, 0);
  if (!slider) return;
  slider->owner = this;
  slider->in_palette = 1;
  // The owner is set before this call, so the init procedure can find the field from the slider.
  if (SliderInitProc init = slider_init_proc(command_name)) init(slider);
  drop_down = std::make_unique<CDropDownSliderControl>(slider, this);
}

edit_text_object::~edit_text_object() {
  bind_control_by_name(false, bind_name, this);
  if (g_typing == this) {
    // Cleared before the entry ends, so that end_typing finds no field and performs no command for
    // one being destroyed.
    g_typing = nullptr;
    end_palette_text_entry();
  }
  if (active_palette_text_field() == this) active_palette_text_field() = nullptr;
  if (hot_palette_object() == this) hot_palette_object() = nullptr;
  // The drop-down was built on the slider, so it goes first.
  drop_down.reset();
  slider_dispose(slider);
  if (text_record) tbx_text_dispose(text_record);
}

// Lays the text out two pixels inside bounds, which must be set by then. Later changes of place or
// size reach the record through FitToContent, Moved and PaletteResized.
void edit_text_object::MakeTextRecord() {
  if (palette && palette->window) tbx_set_current_port(&palette->window->port);
  ShortRect inset = bounds;
  tbx_inset_rect(&inset, 2, 2);
  use_ui_font();
  text_record = tbx_text_new(&inset, &inset);
  if (!text_record) return;
  int16_t line_height = 0, ascent = 0;
  TbxTextStyle style{};
  tbx_text_get_style(0, &style, &line_height, &ascent, text_record);
  const int16_t height = static_cast<int16_t>(inset.bottom - inset.top);
  // Centres the line vertically: 16 pixels of room and a line of 12 move it down by 2. A line that
  // fills the room stays at the top.
  if (line_height > 0 && line_height < height) move_record(text_record, 0, static_cast<int16_t>((height - line_height) / 2));
}

// text needs room for 256 bytes. Without a slider or a procedure for the format, the value gets
// three decimals and the current separator: 98304 becomes 1.500, or 1,500 with a comma.
void edit_text_object::FormatValue(int32_t value, unsigned char* text) {
  if (SliderTextProc proc = slider ? value_text_proc(value_format) : nullptr) {
    proc(value, text, 1);
    return;
  }
  char number[64];
  std::snprintf(number, sizeof number, "%4.3f", value / 65536.0);
  std::string shown(number);
  std::replace(shown.begin(), shown.end(), '.', static_cast<char>(decimal_separator()));
  shown.erase(0, shown.find_first_not_of(' '));
  set_pstring(text, shown, 256);
}

void edit_text_object::ShowText(const unsigned char* text, bool now) {
  if (!text_record) return;
  tbx_text_set_text(text + 1, text[0], text_record);
  tbx_text_set_selection(0, 0, text_record);
  RedrawText(now);
}

// The number form repaints only the inside of the frame, leaving out the border and the arrow
// strip.
void edit_text_object::RedrawText(bool now) {
  if (!slider) {
    Refresh(now);
    return;
  }
  ShortRect inner = bounds;
  tbx_inset_rect(&inner, 1, 1);
  InvalidateRect(now, inner);
}

void edit_text_object::GetText(unsigned char* text) {
  if (!text) return;
  text[0] = 0;
  if (text_record) set_pstring(text, tbx::text_edit_text(text_record), 256);
}

// Reads the text and not the setting, so unfinished typing counts. With a comma as separator, 12,5
// cm is collected as 12.5 and the space ends it. Text without a leading number returns 0 before
// the clamp, and a field whose range is 0 to 0 gives 0 for any text.
int32_t edit_text_object::GetFixedValue() {
  unsigned char text[256] = {};
  GetText(text);
  const char separator = static_cast<char>(decimal_separator());
  std::string number;
  for (int i = 1; i <= text[0]; ++i) {
    const char c = static_cast<char>(text[i]);
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == separator)) break;
    number += c == separator ? '.' : c;
  }
  char* end = nullptr;
  const double typed = std::strtod(number.c_str(), &end);
  if (number.empty() || end == number.c_str()) return 0;
  return std::clamp(edit_field_value_from_typed(value_format, typed), minimum, maximum);
}

// Rounds by adding a half before the shift: 2.5 is 163840, plus 32768 makes 196608, which gives 3.
int16_t edit_text_object::GetShortValue() { return static_cast<int16_t>((GetFixedValue() + 0x8000) >> 16); }

void edit_text_object::SetLongValue(int32_t value, bool now) {
  unsigned char text[256] = {};
  // A slider tied to a live setting shows that setting; the argument counts only when there is no
  // such pointer.
  FormatValue(slider && slider->value_ptr ? *slider->value_ptr : value, text);
  ShowText(text, now);
}

// Shows the number it is given, without looking at the live setting as SetLongValue does. The
// format procedure expects 16.16, hence the scaling.
void edit_text_object::SetShortValue(int16_t value, bool now) {
  unsigned char text[256] = {};
  if (SliderTextProc proc = slider ? value_text_proc(value_format) : nullptr) proc(static_cast<int32_t>(value) * 0x10000, text, 1);
  else tbx_number_to_pstr(value, text);
  SetText(text, now);
}

void edit_text_object::SetText(const unsigned char* text, bool now) {
  if (text) ShowText(text, now);
}

void edit_text_object::Commit() { perform_menu_command_by_text(command_name, this, 0, modifiers); }

void edit_text_object::CommitTyping() {
  // A typed number reaches the setting as a move of the field's slider would (and is recorded
  // so), then the command reads the field.
  if (slider && slider->value_ptr && drop_down) {
    const int32_t typed = GetFixedValue();
    // Moving only on a difference keeps an unchanged entry from being recorded as a move; the
    // command is performed either way.
    if (typed != *slider->value_ptr) drop_down->MoveTo(typed);
  }
  Commit();
}

bool edit_text_object::Draw(TbxHandle, const ShortRect* clip, int16_t pass) {
  ShortRect meet;
  if (pass != kPaletteDrawWindowPass || !clip || !tbx_intersect_rect(&draw_rect, clip, &meet)) return false;
  if (palette && palette->window) tbx_set_current_port(&palette->window->port);
  const int16_t state = disabled ? kTbxThemeDisabled : kTbxThemeNormal;
  // The white ground must come before the frame and the text, or it would cover them.
  paint_rect_packed(tbx_current_port(), &bounds, 0xFFFFFF);
  tbx_draw_theme_frame(&bounds, kTbxThemePushButton, state, &meet, 5);
  if (text_record) {
    RgbColor16 black{};
    rgb16_from_packed(&black, 0);
    tbx_set_fore_color(&black);
    tbx_text_update(&text_record->destRect, text_record);
  }
  if (HasExtraHitRect()) tbx_draw_theme_frame(&extra_hit_rect, kTbxThemeArrowButton, state, &meet, 3);
  return true;
}

bool edit_text_object::Click(TbxEventRecord* event) {
  if (disabled || !event) return false;
  // Another field's entry ends before this one starts, since there is one g_typing and one active
  // field for all.
  if (active_palette_text_field() && active_palette_text_field() != this) end_palette_text_entry();
  if (drop_down && HasExtraHitRect() && tbx_point_in_rect(event->where, &extra_hit_rect)) {
    OpenDropDown(*event);
    return true;
  }
  if (!text_record) return false;
  set_typing_colours(palette);
  // The entry begins once; further clicks in the same field only place the caret.
  if (g_typing != this) {
    g_typing = this;
    active_palette_text_field() = this;
    begin_palette_text_entry(text_record, end_typing, slider != nullptr || QueryB());
  }
  if (!text_record->active) tbx_text_activate(text_record);
  tbx_text_click(event->where, false, text_record);
  tbx_text_update(&text_record->destRect, text_record);
  return true;
}

// drop_down must not be null, which Click has checked. Typing ends before the slider opens, and
// the port is set because the point below the field is converted from port to screen coordinates.
void edit_text_object::OpenDropDown(const TbxEventRecord& event) {
  end_palette_text_entry();
  if (palette && palette->window) tbx_set_current_port(&palette->window->port);
  ShortPoint below{static_cast<int16_t>(bounds.bottom + kDropDownGap), bounds.left};
  tbx_port_to_screen_point(&below);
  // A press held on the arrow opens the slider once the pointer leaves it sideways or the
  // double-click time has passed, so that the drag goes on in the slider.
  const uint32_t until = event.when + tbx_double_click_ticks();
  while (tbx_mouse_button_held() && tbx_ticks_since_start() < until) {
    ShortPoint now{};
    tbx_mouse_position(&now);
    // With a slop of 3, a press at 50 goes on waiting at 53 and opens the slider at 54. Releasing
    // the button also ends the wait, so a quick click opens it too.
    if (std::abs(now.h - event.where.h) > kDropDownMoveSlop) break;
    tbx_delay_ticks(1, nullptr);
  }
  drop_down->Open(below);
}

int16_t edit_text_object::KeyDown(TbxEventRecord* event) {
  if (!event || !text_record) return 1;
  const uint32_t key = event->message & 0xFFFF;
  if (slider && (key == kUpArrow || key == kDownArrow)) {
    // Each press starts from the number now in the text, so presses add up while the setting waits
    // for the end of typing. The result stops at the range: 99.5 with a step of 1 and a maximum of
    // 100 gives 100.
    const int32_t now_value = GetFixedValue();
    const int32_t next = key == kUpArrow ? std::min(now_value + step, maximum) : std::max(now_value - step, minimum);
    unsigned char text[256] = {};
    FormatValue(next, text);
    tbx_text_set_text(text + 1, text[0], text_record);
    // With the whole text selected, the next typed character replaces the stepped number.
    tbx_text_set_selection(0, kWholeText, text_record);
    RedrawText(false);
  } else {
    set_typing_colours(palette);
    tbx_text_key(static_cast<int16_t>(event->message & 0xFF), text_record);
  }
  return 1;
}

// Writes the tail in the order the kind 27 constructor reads it. The shift keeps the whole part of
// the range, so 100.0 is stored as 100.
void edit_text_object::WriteRecord(uint8_t*& cursor, bool big_endian) {
  PaletteRecordWriter writer(cursor, static_cast<size_t>(RecordSize()), big_endian);
  writer.Short(text_font);
  writer.Short(text_size);
  writer.Short(static_cast<int16_t>(minimum >> 16));
  writer.Short(static_cast<int16_t>(maximum >> 16));
  writer.Name(label, kPaletteLongName);
  writer.Name(command_name, kPaletteLongName);
  writer.Name(bind_name, kPaletteLongName);
  cursor += RecordSize();
}

void edit_text_object::FitToContent() {
  const auto widest = [](const unsigned char* text) { return static_cast<int16_t>(measure_ui_label(text, kLabelStyle) >> 16); };
  int16_t width = widest(reinterpret_cast<const unsigned char*>("\x06" "99.999"));
  if (slider && slider->value_ptr) {
    unsigned char text[256] = {};
    FormatValue(*slider->value_ptr, text);
    // Each digit is measured as a 9, so 12.5 gets the room of 99.9 and the width does not depend
    // on which digits happen to show.
    for (int i = 1; i <= text[0]; ++i)
      if (text[i] >= '0' && text[i] <= '8') text[i] = '9';
    width = std::max(width, widest(text));
  }
  draw_rect.bottom = static_cast<int16_t>(draw_rect.top + 20);
  // For text 30 pixels wide this gives 30 + 2 + 4 = 36, the 4 being the two-pixel inset on both
  // sides.
  draw_rect.right = static_cast<int16_t>(draw_rect.left + width + kTextLeadAndCaret + 4);
  // Copied before the strip widens draw_rect below, so bounds covers the text part alone.
  bounds = draw_rect;
  if (text_record) {
    ShortRect inset = bounds;
    tbx_inset_rect(&inset, 2, 2);
    text_record->destRect = text_record->viewRect = inset;
    int16_t line_height = 0, ascent = 0;
    TbxTextStyle style{};
    tbx_text_get_style(0, &style, &line_height, &ascent, text_record);
    const int16_t height = static_cast<int16_t>(inset.bottom - inset.top);
    if (line_height > 0 && line_height < height) move_record(text_record, 0, static_cast<int16_t>((height - line_height) / 2));
  }
  if (slider) {
    draw_rect.right = static_cast<int16_t>(draw_rect.right + kArrowStripWidth);
    extra_hit_rect = ShortRect{bounds.top, bounds.right, bounds.bottom, static_cast<int16_t>(bounds.right + kArrowStripWidth)};
  }
}

void edit_text_object::Moved(int16_t dh, int16_t dv) { move_record(text_record, dh, dv); }

// The text record has rectangles of its own, so they are anchored by the same flags and amounts to
// stay inside the field's frame.
void edit_text_object::PaletteResized(int16_t dh, int16_t dv) {
  palette_obj::PaletteResized(dh, dv);
  if (!text_record) return;
  apply_anchoring(text_record->destRect, flags, dh, dv);
  apply_anchoring(text_record->viewRect, flags, dh, dv);
}

void edit_text_object::Bind(bool bind) { bind_control_by_name(bind, bind_name, this); }

void edit_text_object::SetEnabled(bool enabled, bool now) {
  const uint8_t wanted = enabled ? 0 : 1;
  if (disabled == wanted) return;
  disabled = wanted;
  Refresh(now);
}

// The slider and the text record each hold a port, so both are switched, to null when there is no
// window.
void edit_text_object::SetPalette(PaletteRecord* palette_) {
  palette = palette_;
  TbxCGrafPort* port = palette && palette->window ? &palette->window->port : nullptr;
  slider_set_port(slider, port);
  if (text_record) text_record->inPort = port;
}
