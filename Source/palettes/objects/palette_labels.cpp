/*
 * Implements the palette's text label and its engraved separators, all of which paint directly in
 * the window pass and leave the offscreen unused. A label is loaded from a record and bound by
 * name, and its setters then change its content: numbers are printed through the label's format
 * and passed on as text, which is cut, fitted to the bounds, stored in control_name and redrawn.
 * The record reader and writer must keep the same field order. The separators hold no state beyond
 * their rectangle and differ only in the coloured lines they draw.
 */
#include "palettes/objects/palette_labels.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/graphics/interface_drawing.h"
#include "app/graphics/packed_colours.h"
#include "app/text/pstring_helpers.h"
#include "commands/control_binding.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/object_drawing.h"
#include "palettes/palette_redraw.h"
#include "palettes/records/palette_stream.h"
#include "sys_colors.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_text.h"
#include "TbxWindowRecord.h"
#include "palettes/objects/palette_drawing_routines.h"

namespace {

// Measuring and drawing both use this style, so the widths worked out here match what is painted.
constexpr int16_t kLabelStyle = 6;
// One byte of the name array holds the length.
constexpr int kLabelChars = kPaletteObjNameBytes - 1;

// The format with its one integer conversion made to take an int (its length letter dropped);
// empty when the format is not one integer conversion with any number of "%%".
std::string checked_format(const std::string& format) {
  std::string out;
  int conversions = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += "%%";
      ++i;
      continue;
    }
    // Reads one conversion in printf order: flags, width, precision, length, letter. For example,
    // "%5.2ld%%" comes out as "%5.2d%%".
    size_t j = i + 1;
    std::string conversion = "%";
    while (j < format.size() && std::strchr("-+ #0", format[j])) conversion += format[j++];
    while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) conversion += format[j++];
    if (j < format.size() && format[j] == '.') {
      conversion += format[j++];
      // A point must be followed by digits, which also rules out ".*", a form that would take a
      // second argument.
      if (j >= format.size() || !std::isdigit(static_cast<unsigned char>(format[j]))) return {};
      while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) conversion += format[j++];
    }
    // The argument is passed as an int, so a length letter would make printf read another type.
    // Only one is dropped; "%lld" fails at the next check.
    if (j < format.size() && (format[j] == 'h' || format[j] == 'l')) ++j;
    if (j >= format.size() || !std::strchr("dioxXu", format[j])) return {};
    conversion += format[j];
    out += conversion;
    ++conversions;
    i = j;
  }
  // Text without a conversion and text with two or more are both refused, since exactly one
  // argument is supplied.
  return conversions == 1 ? out : std::string();
}

// Leaves the port's foreground colour set to the given one.
void line(int16_t h1, int16_t v1, int16_t h2, int16_t v2, PackedRgb colour) {
  set_fore_color_packed(colour);
  tbx_move_pen_to(h1, v1);
  tbx_draw_line_to(h2, v2);
}

}  // namespace

// A null format is treated like an unusable one. The result is length-prefixed, so out needs
// kPaletteObjNameBytes bytes: "%d pt" with 12 stores the length 5 and then "12 pt".
void format_label_value(const unsigned char* format, int32_t value, unsigned char* out) {
  std::string text;
  const std::string checked =
      format ? checked_format(std::string(reinterpret_cast<const char*>(format + 1), format[0])) : std::string();
  // A large width in the format cannot overrun this buffer, as snprintf cuts the output to fit.
  char printed[256];
  if (checked.empty()) std::snprintf(printed, sizeof printed, "%d", value);
  else std::snprintf(printed, sizeof printed, checked.c_str(), static_cast<int>(value));
  text = printed;
  if (text.size() > static_cast<size_t>(kLabelChars)) text.resize(kLabelChars);
  out[0] = static_cast<unsigned char>(text.size());
  std::memcpy(out + 1, text.data(), text.size());
}

// Binding comes last because it needs bind_name, which is read from the record just before.
text_object::text_object(PaletteRecordReader& reader) : palette_obj(reader) {
  disabled = reader.Byte();
  spare_flag = reader.Byte();
  spare_style = reader.Short();
  text_size = reader.Short();
  text_font = reader.Short();
  spare_long = reader.Long();
  reader.Name(bind_name, kPaletteLongName);
  reader.Name(format, kPaletteLongName);
  const int16_t width = static_cast<int16_t>(measure_ui_label(control_name, kLabelStyle) >> 16);
  // The measured width is 16.16 and is cut to whole pixels. The drawing rectangle is only ever
  // widened, so a text longer than its bounds still gets drawn and refreshed in full.
  draw_rect.right = std::max<int16_t>(draw_rect.right, static_cast<int16_t>(bounds.left + width));
  bind_control_by_name(true, bind_name, this);
}

text_object::text_object(PaletteRecord* palette_, int16_t page_, uint32_t flags_, const unsigned char* text)
    : palette_obj(0, kTextLabelKind, flags_, palette_, nullptr, text) {
  page = page_;
}

// Takes back the binding, so that broadcasts no longer reach a deleted label.
text_object::~text_object() { bind_control_by_name(false, bind_name, this); }

bool text_object::Draw(TbxHandle, const ShortRect* clip, int16_t pass) {
  if (pass != kPaletteDrawWindowPass || !meets(draw_rect, clip)) return false;
  draw_ui_label(control_name, &bounds, kLabelStyle, kLabelAlignLeft, disabled);
  return true;
}

// Fields go out in the order the constructor reads them, and the cursor then moves by the fixed
// record size.
void text_object::WriteRecord(uint8_t*& cursor, bool big_endian) {
  PaletteRecordWriter writer(cursor, static_cast<size_t>(RecordSize()), big_endian);
  writer.Byte(disabled);
  writer.Byte(spare_flag);
  writer.Short(spare_style);
  writer.Short(text_size);
  writer.Short(text_font);
  writer.Long(spare_long);
  writer.Name(bind_name, kPaletteLongName);
  writer.Name(format, kPaletteLongName);
  cursor += RecordSize();
}

void text_object::FitToContent() {
  const int16_t w = static_cast<int16_t>(measure_ui_label(control_name, kLabelStyle) >> 16);
  // An empty text measures 0 and keeps the old right edge; the height becomes 20 in either case.
  if (w >= 1) bounds.right = static_cast<int16_t>(bounds.left + w);
  bounds.bottom = static_cast<int16_t>(bounds.top + 20);
  draw_rect = bounds;
}

void text_object::Bind(bool bind) { bind_control_by_name(bind, bind_name, this); }

void text_object::SetEnabled(bool enabled, bool now) {
  // The field is stored the other way round from the argument. An unchanged state returns early
  // and causes no redraw.
  const uint8_t wanted = enabled ? 0 : 1;
  if (disabled == wanted) return;
  disabled = wanted;
  Refresh(now);
}

void text_object::SetShortValue(int16_t value, bool now) { SetLongValue(value, now); }
// The bits are taken as a signed number, so values from 0x80000000 up are printed as negative
// under a signed format such as "%d".
void text_object::SetColorValue(uint32_t value, bool now) { SetLongValue(static_cast<int32_t>(value), now); }

void text_object::SetLongValue(int32_t value, bool now) {
  // A label without a format ignores numbers and keeps its text.
  if (format[0] == 0) return;
  unsigned char text[kPaletteObjNameBytes];
  format_label_value(format, value, text);
  SetText(text, now);
}

void text_object::SetText(const unsigned char* text, bool now) {
  if (!text) return;
  // Longer text is cut to what control_name can hold before any fitting to the width.
  const uint8_t n = std::min<uint8_t>(text[0], kLabelChars);
  control_name[0] = n;
  std::memcpy(control_name + 1, text + 1, n);
  // Fitting is done only once the palette has a window. It works on a 256-byte copy, because
  // adding the dots can make the text longer than control_name.
  if (palette && palette->window && n > 0) {
    unsigned char fitted[256];
    std::memcpy(fitted, control_name, n + 1u);
    if (fit_text_with_ellipsis(fitted, static_cast<int16_t>(bounds.right - bounds.left)) && fitted[0] > kLabelChars) {
      // The label holds fewer characters than the shortened text: give up more of it, not the dots.
      fitted[0] = kLabelChars;
      // The dots take positions 29 to 31, so 28 characters of the text remain before them.
      std::memcpy(fitted + kLabelChars - 2, "...", 3);
    }
    std::memcpy(control_name, fitted, fitted[0] + 1u);
  }
  Refresh(now);
}

palette_separator::palette_separator(int16_t kind_, uint32_t flags_, PaletteRecord* palette_, int16_t page_,
                                     const ShortRect& rect)
    : palette_obj(0, kind_, flags_, palette_, &rect, nullptr) {
  page = page_;
}

vertical_divider_object::vertical_divider_object(uint32_t flags_, PaletteRecord* palette_, int16_t page_,
                                                 const ShortRect& rect)
    : palette_separator(kVerticalDividerKind, flags_, palette_, page_, rect) {}

namespace {

// The rail's four lines, outermost first: an engraved groove over a dark edge.
constexpr PackedRgb kRailColours[] = {0x808080, 0xFFFFFF, 0x808080, 0x000000};

}  // namespace

// A dark system-coloured column at the left edge and a white one beside it give the engraved look.
bool vertical_divider_object::Draw(TbxHandle, const ShortRect* clip, int16_t pass) {
  if (pass != kPaletteDrawWindowPass || !meets(draw_rect, clip)) return false;
  const ShortRect& b = bounds;
  line(b.left, b.top, b.left, b.bottom, system_color_packed(COLOR_3DDKSHADOW));
  line(static_cast<int16_t>(b.left + 1), b.top, static_cast<int16_t>(b.left + 1), b.bottom, 0xFFFFFF);
  return true;
}

void vertical_divider_object::FitToContent() {
  bounds.right = static_cast<int16_t>(bounds.left + 2);
  bounds.bottom = static_cast<int16_t>(bounds.top + 28);
  draw_rect = bounds;
}

bool horiz_divider_object::Draw(TbxHandle, const ShortRect*, int16_t pass) {
  if (pass != kPaletteDrawWindowPass) return false;
  const ShortRect& b = bounds;
  line(b.left, b.top, b.right, b.top, system_color_packed(COLOR_3DDKSHADOW));
  line(b.left, static_cast<int16_t>(b.top + 1), b.right, static_cast<int16_t>(b.top + 1), 0xFFFFFF);
  return true;
}

bool vertical_rail_object::Draw(TbxHandle, const ShortRect* clip, int16_t pass) {
  if (pass != kPaletteDrawWindowPass || !meets(draw_rect, clip)) return false;
  const ShortRect& b = bounds;
  // Colour i goes to column left + i, so the rail covers four pixels whatever the width of its
  // bounds.
  for (int i = 0; i < 4; ++i)
    line(static_cast<int16_t>(b.left + i), b.top, static_cast<int16_t>(b.left + i), b.bottom, kRailColours[i]);
  return true;
}

bool horizontal_rail_object::Draw(TbxHandle, const ShortRect*, int16_t pass) {
  if (pass != kPaletteDrawWindowPass) return false;
  const ShortRect& b = bounds;
  // Each row is a pixel longer at both ends than the one above. With left 0 and right 100 the rows
  // run 3-97, 2-98, 1-99 and 0-100.
  for (int i = 0; i < 4; ++i)
    line(static_cast<int16_t>(b.left + 3 - i), static_cast<int16_t>(b.top + i),
         static_cast<int16_t>(b.right - 3 + i), static_cast<int16_t>(b.top + i), kRailColours[i]);
  return true;
}
