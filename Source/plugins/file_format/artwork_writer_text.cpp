/*
 * Turns numbers, colours, stroke settings and segments into lines of artwork text and writes them
 * to an open file. Lines made of numbers and an operator go through write_numbers_line, which
 * formats each value with format_fixed; write_artwork_text is the one place that writes to the
 * file. Nothing is remembered here between calls: what the file already holds comes in as a
 * KmwPathStyle, which write_style_changes compares and brings up to date. Functions that write
 * several lines return the first failure, though those for styles and segments still attempt the
 * lines after it.
 */
#include "plugins/file_format/artwork_writer_text.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "tbx_file.h"

namespace FileFormatAI {

namespace {

constexpr int32_t kFractionDigits = 4;
// The integer part is held to this. The lowest value, -32768, prints as "-32767", and the highest,
// which the rounding lifts to 32768, prints as "32767".
constexpr int32_t kLargestInteger = 32767;
// Rounds the fourth fraction digit without carrying values that print as 0 into the sign.
constexpr int32_t kRoundingUnits = 3;

// The prologue gives one-letter operators their PostScript meaning. The group brackets u, U, q and
// Q are empty procedures, so they mark structure without painting. The order matters: "2 M" in the
// setup can run only because M is defined above it.
const char* const kHeaderLines[] = {
    "%AI5_FileFormat 1.1\r",
    "%%EndComments\r",
    "/b {gsave fill grestore} bind def\r",
    "/c {curveto} bind def\r",
    "/f {fill} bind def\r",
    "/h {closepath} bind def\r",
    "/i {setflat} bind def\r",
    "/J {setlinecap} bind def\r",
    "/j {setlinejoin} bind def\r",
    "/k {setcmykcolor} bind def\r",
    "/K {setcmykcolor} bind def\r",
    "/l {lineto} bind def\r",
    "/m {moveto} bind def\r",
    "/M {setmiterlimit} bind def\r",
    "/n {newpath} bind def\r",
    "/q {} bind def\r",
    "/Q {} bind def\r",
    "/S {stroke} bind def\r",
    "/u {} bind def\r",
    "/U {} bind def\r",
    "/w {setlinewidth} bind def\r",
    "/W {setclip} bind def\r",
    "%%EndProlog\r",
    "\r",
    "%%BeginSetup\r",
    "2 M\r",
    "%%EndSetup\r",
    "%% start of Brisal Shapes data\r",
};

// The numbers, each after one blank but the first, and then the operator after a blank.
int32_t write_numbers_line(int16_t file, const Fixed* values, int32_t count, const char* op) {
  // The values 1.5 and -2.25 with the operator m become "1.5 -2.25 m" and a CR. A number takes at
  // most 11 characters, as in "-32767.9999", so even the six numbers of a full curve stay far
  // below the line limit.
  std::string line;
  char number[16];
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) line += ' ';
    format_fixed(values[i], number);
    line += number;
  }
  line += ' ';
  line += op;
  line += '\r';
  if (line.size() >= static_cast<size_t>(kArtworkOutputLine)) line.resize(kArtworkOutputLine - 1);
  return write_artwork_text(file, line.c_str());
}

bool same_point(const Fixed* a, const Fixed* b) { return a[0] == b[0] && a[1] == b[1]; }

// All four values are compared whatever the kind. Only values[0] of a grey reaches the file, so
// two greys that differ in another slot count as different and the same line is written again.
bool same_color(const AIColor& a, const AIColor& b) {
  return a.kind == b.kind && std::memcmp(a.values, b.values, 4 * sizeof(Fixed)) == 0;
}

bool same_stroke(const KmwPathStyle& a, const KmwPathStyle& b) {
  return same_color(a.stroke_color, b.stroke_color) && a.stroke_overprint == b.stroke_overprint &&
         a.stroke_width == b.stroke_width && a.dash_count == b.dash_count && a.line_cap == b.line_cap &&
         a.line_join == b.line_join && a.miter_limit == b.miter_limit;
}

int32_t write_color(int16_t file, const AIColor& color, const char* gray_op, const char* cmyk_op) {
  if (color.kind == kArtColorGray) {
    // The file's grey runs the other way: a stored value of 0.25 comes out as ".75 g".
    const Fixed lightness = kFixedOne - color.values[0];
    return write_numbers_line(file, &lightness, 1, gray_op);
  }
  if (color.kind == kArtColorFourColor) return write_numbers_line(file, color.values, 4, cmyk_op);
  return 0;
}

// A handle that lies on its own anchor is retracted and need not be written. With both retracted
// the segment is a line; y keeps only the outgoing handle of the point before, v only the incoming
// handle of this one, and c takes both. A straight segment to a corner at 10, 5 gives "10 5 L".
int32_t write_one_segment(int16_t file, const KmwPathSegment& before, const KmwPathSegment& segment) {
  const bool corner = segment.corner != 0;
  const bool before_retracted = same_point(before.out_point, before.anchor);
  const bool segment_retracted = same_point(segment.in_point, segment.anchor);
  if (before_retracted && segment_retracted) return write_numbers_line(file, segment.anchor, 2, corner ? "L" : "l");
  if (segment_retracted) {
    const Fixed values[4] = {before.out_point[0], before.out_point[1], segment.anchor[0], segment.anchor[1]};
    return write_numbers_line(file, values, 4, corner ? "Y" : "y");
  }
  if (before_retracted) {
    const Fixed values[4] = {segment.in_point[0], segment.in_point[1], segment.anchor[0], segment.anchor[1]};
    return write_numbers_line(file, values, 4, corner ? "V" : "v");
  }
  const Fixed values[6] = {before.out_point[0], before.out_point[1], segment.in_point[0],
                           segment.in_point[1], segment.anchor[0],   segment.anchor[1]};
  return write_numbers_line(file, values, 6, corner ? "C" : "c");
}

}  // namespace

void format_fixed(Fixed value, char* out) {
  // The magnitude is taken in 64 bits because the lowest Fixed has no positive counterpart in 32.
  // The added units let 6553, just under a tenth, print as ".1" and not as ".0999".
  const int64_t magnitude = (value < 0 ? -static_cast<int64_t>(value) : static_cast<int64_t>(value)) + kRoundingUnits;
  char fraction[kFractionDigits + 1] = {};
  int32_t digits = 0;
  int64_t f = magnitude & 0xFFFF;
  // Each turn multiplies the remaining fraction by ten and takes what rises above bit 16 as the
  // next digit. For 1.5 the fraction is 0x8003 after rounding, which yields 5, 0, 0, 0; with the
  // zeros trimmed the result is "1.5".
  while (digits < kFractionDigits && f != 0) {
    f *= 10;
    fraction[digits++] = static_cast<char>('0' + (f >> 16));
    f &= 0xFFFF;
  }
  while (digits > 0 && fraction[digits - 1] == '0') --digits;
  fraction[digits] = 0;
  int64_t integer = magnitude >> 16;
  if (integer > kLargestInteger) integer = kLargestInteger;
  char* p = out;
  // This is decided before the sign is put out. A raw value of -1 has magnitude 4 here, whose four
  // digits are all 0, so it prints as "0" and not as "-0".
  if (integer == 0 && digits == 0) {
    std::strcpy(out, "0");
    return;
  }
  if (value < 0) *p++ = '-';
  if (integer > 0) p += std::snprintf(p, 8, "%d", static_cast<int>(integer));
  if (digits > 0) {
    *p++ = '.';
    std::memcpy(p, fraction, static_cast<size_t>(digits));
    p += digits;
  }
  *p = 0;
}

// strlen sets the byte count, so the terminating NUL is not written.
int32_t write_artwork_text(int16_t file, const char* text) {
  int32_t count = static_cast<int32_t>(std::strlen(text));
  return tbx_write_file(file, &count, text);
}

int32_t write_eps_header(int16_t file, const KmwFixedRect& bounds, const char* title) {
  int32_t result = write_artwork_text(file, "%!PS-Adobe-2.0 EPSF-1.2\r");
  if (result == 0) result = write_artwork_text(file, "%%Creator: Brisal 7\r");
  if (result == 0) {
    std::string line = "%%Title: ";
    line += title;
    line += '\r';
    // A line that is cut gets its CR back: 1022 characters are kept and the CR makes 1023. Without
    // it the title would run into the bounding box line.
    if (line.size() >= static_cast<size_t>(kArtworkOutputLine)) {
      line.resize(kArtworkOutputLine - 2);
      line += '\r';
    }
    result = write_artwork_text(file, line.c_str());
  }
  if (result == 0) {
    const Fixed box[4] = {bounds.left, bounds.bottom, bounds.right, bounds.top};
    std::string line = "%%BoundingBox:";
    char number[16];
    for (const Fixed v : box) {
      format_fixed(v, number);
      line += ' ';
      line += number;
    }
    line += '\r';
    result = write_artwork_text(file, line.c_str());
  }
  for (const char* text : kHeaderLines) {
    if (result != 0) break;
    result = write_artwork_text(file, text);
  }
  return result;
}

int32_t write_eps_trailer(int16_t file) {
  int32_t result = write_artwork_text(file, "% end of Brisal Shapes data\r");
  if (result == 0) result = write_artwork_text(file, "%%Trailer\r");
  return result;
}

int32_t write_fill_color(int16_t file, const AIColor& color) { return write_color(file, color, "g", "k"); }

int32_t write_stroke_attributes(int16_t file, const KmwPathStyle& stroke, const KmwPathStyle* previous) {
  int32_t result = 0;
  // Holds on to the first failure while the later lines are still attempted.
  const auto keep = [&result](int32_t r) {
    if (result == 0) result = r;
  };
  if (!previous || previous->line_join != stroke.line_join) keep(write_numbers_line(file, &stroke.line_join, 1, "j"));
  if (!previous || previous->line_cap != stroke.line_cap) keep(write_numbers_line(file, &stroke.line_cap, 1, "J"));
  if (!previous || previous->stroke_width != stroke.stroke_width)
    keep(write_numbers_line(file, &stroke.stroke_width, 1, "w"));
  keep(write_color(file, stroke.stroke_color, "G", "K"));
  return result;
}

int32_t write_style_changes(int16_t file, const KmwPathStyle& style, KmwPathStyle& last) {
  int32_t result = 0;
  // A path that does not fill leaves the recorded fill alone, since nothing was written for it;
  // the next path that fills with the recorded colour then needs no new line. The stroke below is
  // handled the same way.
  if (style.fill_on && (!same_color(style.fill_color, last.fill_color) || style.fill_overprint != last.fill_overprint)) {
    result = write_fill_color(file, style.fill_color);
    last.fill_color = style.fill_color;
    last.fill_overprint = style.fill_overprint;
  }
  if (style.stroke_on && !same_stroke(style, last)) {
    // last must still hold the former stroke during this call, or the comparisons would find no
    // difference. Going from a width of 1 to 2 with all else equal writes "2 w" and then the
    // stroke colour.
    const int32_t stroke_result = write_stroke_attributes(file, style, &last);
    if (result == 0) result = stroke_result;
    last.stroke_color = style.stroke_color;
    last.stroke_overprint = style.stroke_overprint;
    last.stroke_width = style.stroke_width;
    last.dash_count = style.dash_count;
    last.line_cap = style.line_cap;
    last.line_join = style.line_join;
    last.miter_limit = style.miter_limit;
  }
  return result;
}

int32_t write_moveto(int16_t file, const KmwPathSegment& first) { return write_numbers_line(file, first.anchor, 2, "m"); }

// Each segment takes its outgoing handle from its predecessor, so a run split into batches gives
// the same text as one call, provided before is the last segment of the preceding batch. A count
// of 0 writes nothing.
int32_t write_segments(int16_t file, const KmwPathSegment* segments, int32_t count, const KmwPathSegment& before) {
  int32_t result = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t r = write_one_segment(file, i == 0 ? before : segments[i - 1], segments[i]);
    if (result == 0) result = r;
  }
  return result;
}

int32_t write_paint_operator(int16_t file, const KmwPathStyle& style, bool closed) {
  static const char* const kOperators[2][2][2] = {
      // [fill][stroke][closed]
      {{"N\r", "n\r"}, {"S\r", "s\r"}},
      {{"F\r", "f\r"}, {"B\r", "b\r"}},
  };
  // The flags are reduced to 0 or 1 because they index the table; a nonzero flag of another value
  // would reach past it. Fill and stroke on an open path give "B".
  return write_artwork_text(file, kOperators[style.fill_on ? 1 : 0][style.stroke_on ? 1 : 0][closed ? 1 : 0]);
}

}  // namespace FileFormatAI
