/*
 * Supplies the drawing and measuring steps that palette widgets share, working either in the
 * current port or straight on a picture's 32-bit pixels. Text takes the second way: a
 * length-prefixed label becomes a string view, its window position becomes a 16.16 pen position
 * inside the picture, and a loop over the characters kerns, paints and advances. Each glyph ends
 * up as rows of coverage, from a cached image or from scan-converted outlines, and both kinds meet
 * in the same clipped blending step. Measuring uses the same scaled kerning and advances, and the
 * ellipsis fitting relies on it.
 */
#include "palettes/objects/palette_drawing_routines.h"

#include <algorithm>
#include <cmath>

#include "app/graphics/interface_drawing.h"
#include "document/tree/FixedPoint.h"
#include "shapes/raster/scan_bitmap.h"
#include "shapes/raster/scan_converter.h"
#include "text/interface_vector_font.h"
#include "palettes/palette_redraw.h"
#include "palettes/small_pixmap.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"

namespace {

// Records keep the menu numbers of the resource files they were authored with; these menus have
// other numbers at run time. Searched in order, first match wins.
constexpr struct {
  // The lookup key. Pairs with equal numbers, such as 542, give the same result as an id that is
  // not listed.
  int16_t record;
  int16_t run_time;
} kRecordMenuIds[] = {
    {132, 179}, {212, 169}, {149, 185}, {540, 23},  {542, 542}, {211, 168}, {701, 701}, {143, 182}, {7, 7},
    {26, 16},   {100, 37},  {102, 38},  {214, 39},  {215, 40},  {216, 41},  {217, 42},  {218, 43},  {219, 44},
    {220, 45},  {221, 46},  {222, 47},  {223, 48},  {224, 49},  {225, 50},  {533, 51},  {526, 526}, {160, 187},
    {210, 167}, {209, 166}, {299, 171}, {300, 172}, {532, 532}, {205, 205}, {206, 206},
};

// A 16.16 per-point metric at the size (16.16 points), in 16.16 pixels, rounded.
int32_t scaled(int32_t metric, int32_t size) {
  // The product needs 64 bits: half a unit (0x8000) at 10 points (0xA0000) is already 21474836480
  // before the shift, which brings it to 0x50000, or 5 pixels.
  return static_cast<int32_t>((static_cast<int64_t>(metric) * size + 0x8000) >> 16);
}

constexpr int32_t kWholePixel = 0x10000;
constexpr int32_t kLabelPointSize = 10 * kWholePixel;
// 1.1875 in 16.16, so label glyphs come out a little heavier than their plain coverage.
constexpr int32_t kLabelWeight = 0x13000;
// Glyph images are ready made only below this size.
constexpr int32_t kLargestImageSize = 20 * kWholePixel;

// The pixel moved towards the colour by the coverage (16.16), its top byte kept.
void blend_pixel(uint32_t& pixel, PackedRgb colour, int32_t coverage) {
  // Clamping keeps each channel between its old value and the colour's, so no result can spill
  // into the neighbouring byte.
  const uint32_t c = static_cast<uint32_t>(std::clamp(coverage, 0, kWholePixel));
  uint32_t out = pixel & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int32_t from = static_cast<int32_t>((pixel >> shift) & 0xFF), to = static_cast<int32_t>((colour >> shift) & 0xFF);
    // The difference is signed, so channels can fall as well as rise. From 200 to 100 at half
    // coverage the step is -49.5 after the rounding term, which the shift takes down to -50,
    // giving 150.
    out |= static_cast<uint32_t>(from + static_cast<int32_t>((static_cast<int64_t>(to - from) * c + 0x8000) >> 16)) << shift;
  }
  pixel = out;
}

// Multiplies coverage by the weight and caps it at full. With 0x13000, half coverage 0x8000
// becomes 0x9800, while 0xE000 would pass 0x10000 and is cut to it.
int32_t strengthened(int32_t coverage, int32_t weight) {
  return static_cast<int32_t>(std::min<int64_t>(kWholePixel, (static_cast<int64_t>(coverage) * weight) >> 16));
}

// Blends one row of coverage, starting at column x. All clipping to the bitmap happens here, row
// first and then pixel by pixel, so callers may pass glyphs that hang over any edge.
void put_coverage(ScanBitmap& bitmap, int32_t row, int32_t x, int32_t count, const int32_t* coverage, PackedRgb colour,
                  int32_t weight) {
  if (row < 0 || row >= bitmap.height) return;
  uint32_t* pixels = bitmap.pixel_row(row);
  for (int32_t k = 0; k < count; ++k) {
    const int32_t at = x + k;
    if (at < 0 || at >= bitmap.width || coverage[k] <= 0) continue;
    blend_pixel(pixels[at], colour, strengthened(coverage[k], weight));
  }
}

void line(int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
  tbx_move_pen_to(h1, v1);
  tbx_draw_line_to(h2, v2);
}

}  // namespace

// Clips in window coordinates first and only then shifts by the clip's corner, because the
// offscreen's pixel (0, 0) stands for that corner.
bool fill_offscreen_area(TbxHandle offscreen, const ShortRect& clip, const ShortRect& rect, PackedRgb colour) {
  ShortRect shown;
  if (!tbx_intersect_rect(&rect, &clip, &shown)) return false;
  // Without an offscreen nothing is painted, yet the result is still true: it reports the overlap,
  // not the painting.
  if (offscreen)
    fill_pixmap_rect(offscreen, tbx_moved_rect(shown, static_cast<int16_t>(-clip.left), static_cast<int16_t>(-clip.top)),
                     colour);
  return true;
}

void clear_picture_from(TbxHandle picture, int16_t top, int16_t left) {
  if (!picture) return;
  fill_pixmap_rect(picture, ShortRect{top, left, small_pixmap_rows(picture), small_pixmap_columns(picture)},
                   palette_background_color());
}

void draw_arrow_triangle(const ShortRect& rect, int16_t direction) {
  // Any other direction draws nothing.
  if (direction < kArrowLeft || direction > kArrowDown) return;
  // Lines parallel to the side facing the apex, from that side inwards, each a pixel shorter at
  // both ends, until their ends cross. Left and right arrows are made of columns, up and down of
  // rows.
  const bool columns = direction == kArrowLeft || direction == kArrowRight;
  // Left and up arrows have their long side at the right or bottom edge, so the walk starts there
  // and runs towards lower coordinates.
  const bool backwards = direction == kArrowLeft || direction == kArrowUp;
  const int16_t first = columns ? rect.left : rect.top, limit = columns ? rect.right : rect.bottom;
  int16_t low = columns ? rect.top : rect.left;
  // The rectangle's far edge is exclusive, while the pen draws its end point, hence the 1 taken
  // off.
  int16_t high = static_cast<int16_t>((columns ? rect.bottom : rect.right) - 1);
  const int16_t step = backwards ? -1 : 1;
  // Stops when the ends cross or the rectangle runs out. A right arrow in 4 columns by 7 rows
  // draws rows 0-6, 1-5, 2-4 and 3-3; with fewer columns the tip stays blunt.
  for (int16_t at = backwards ? static_cast<int16_t>(limit - 1) : first; low <= high && at >= first && at < limit;
       at = static_cast<int16_t>(at + step), ++low, --high) {
    if (columns) line(at, low, at, high);
    else line(low, at, high, at);
  }
}

// Sums in 16.16 without rounding to whole pixels, which is left to the caller. Tabs and line ends
// get no special case here.
int32_t measure_text_width(CFont* font, std::string_view text, int32_t size) {
  if (!font) return 0;
  int32_t width = 0;
  uint16_t previous = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<uint8_t>(text[i]);
    const uint16_t code = to_font_character_set(byte);
    // The test looks at the raw byte before this one, not at the converted code, so nothing is
    // kerned after a control character.
    if (i > 0 && static_cast<uint8_t>(text[i - 1]) > 31) width += scaled(font->GetKerning(previous, code), size);
    GlyphAdvance advance;
    font->GetGlyphAdvance(code, &advance);
    width += scaled(advance.advance_x, size);
    previous = code;
  }
  return width;
}

int32_t draw_vector_text(ScanBitmap* bitmap, CFont* font, std::string_view text, int32_t size, FixedPoint origin,
                         PackedRgb colour, int32_t weight, bool fractional, bool vertical) {
  if (!bitmap || !font || !bitmap->pixels) return 0;
  const auto round_pen = [fractional](int32_t value) {
    // Rounds to the nearest whole pixel, halves upwards: 0x18000 becomes 0x20000. It is applied to
    // each step rather than to the final position, so a pen that starts on a whole pixel stays on
    // one.
    return fractional ? value : static_cast<int32_t>((static_cast<int64_t>(value) + 0x8000) & ~int64_t{0xFFFF});
  };
  // The tab distance is itself a whole number of pixels: 25 at 10 points, and 23 at 9 points,
  // where 22.5 rounds up.
  const int32_t tab = static_cast<int32_t>(std::lround(size * 2.5 / kWholePixel)) * kWholePixel;
  // Cached images serve only horizontal text of a whole point size on a whole-pixel baseline;
  // anything else goes through the outlines.
  const bool images = size % kWholePixel == 0 && size < kLargestImageSize && origin.y % kWholePixel == 0 && !vertical;
  const double points = static_cast<double>(size) / kWholePixel;
  FixedPoint pen = origin;
  const int32_t start = vertical ? origin.y : origin.x;
  uint16_t previous = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<uint8_t>(text[i]);
    if (byte == '\r' || byte == '\n') continue;
    // The coordinate that text advances along, so tabs and kerning need no separate vertical
    // branch.
    int32_t& along = vertical ? pen.y : pen.x;
    if (byte == '\t') {
      // Moves on to the next stop counted from the origin, even when already on one: with stops 25
      // pixels apart, offset 30 goes to 50 and offset 25 also goes to 50.
      if (tab > 0) along = start + tab * (static_cast<int32_t>((static_cast<int64_t>(along) - start) / tab) + 1);
      previous = 0;
      continue;
    }
    const uint16_t code = to_font_character_set(byte);
    if (i > 0 && static_cast<uint8_t>(text[i - 1]) > 31) along += round_pen(scaled(font->GetKerning(previous, code), size));
    // A space paints nothing but still gets its kerning and advance.
    if (byte != ' ') {
      if (images) {
        int32_t x = 0;
        // A glyph without an image is skipped, but the pen still moves past it below.
        if (GlyphBitmap* glyph = font->CachedGlyphBitmap(code, size, pen.x, &x)) {
          const int32_t width = glyph->bounds.right - glyph->bounds.left;
          const int32_t left = x + glyph->bounds.left, top = (pen.y >> 16) + glyph->bounds.top;
          std::vector<int32_t> coverage(static_cast<size_t>(std::max(0, width)));
          for (int32_t r = 0; r < glyph->bounds.bottom - glyph->bounds.top; ++r) {
            const uint8_t* bytes = glyph->pixels() + static_cast<ptrdiff_t>(r) * width;
            // Maps 0-255 onto 0-0x10000 with both ends exact: 255 gives 0x10000 and 128 gives
            // 32897.
            for (int32_t k = 0; k < width; ++k) coverage[static_cast<size_t>(k)] = (bytes[k] * 0x10000 + 127) / 255;
            put_coverage(*bitmap, top + r, left, width, coverage.data(), colour, weight);
          }
        }
      } else {
        if (const OutlineList* contours = font->GetGlyphContours(code)) {
          CScanConverterBase& converter = shared_scan_converter();
          // The converter is shared, so it is begun afresh with this bitmap's size for each glyph.
          // If that fails, the glyph is left out and the pen still advances.
          if (converter.Begin(true, static_cast<int16_t>(bitmap->width), static_cast<int16_t>(bitmap->height))) {
            const double ox = static_cast<double>(pen.x) / kWholePixel, oy = static_cast<double>(pen.y) / kWholePixel;
            if (vertical) add_contour_edges(converter, *contours, 0, -points, points, 0, ox, oy);
            else add_contour_edges(converter, *contours, points, 0, 0, points, ox, oy);
            const auto put = [&](int32_t row, int32_t x, int32_t count, const int32_t* coverage) {
              put_coverage(*bitmap, row, x, count, coverage, colour, weight);
            };
            render_scan_spans(converter, put);
          }
        }
      }
    }
    GlyphAdvance advance;
    font->GetGlyphAdvance(code, &advance);
    // The advance record runs y down; the pen takes the font's own y-up figure.
    const int32_t horizontal = advance.advance_x, vertical_advance = -advance.advance_y;
    if (vertical) {
      // In vertical text the font's horizontal advance moves the pen down the page, and its
      // vertical advance moves it sideways.
      pen.y += round_pen(scaled(horizontal, size));
      pen.x -= round_pen(scaled(vertical_advance, size));
    } else {
      pen.x += round_pen(scaled(horizontal, size));
      pen.y += round_pen(scaled(vertical_advance, size));
    }
    previous = code;
  }
  // Counts every byte of the text, including skipped line ends and glyphs that had nothing to
  // draw.
  return static_cast<int32_t>(text.size());
}

void draw_label_into_offscreen(TbxHandle offscreen, const ShortRect& area, const unsigned char* text, int16_t h,
                               int16_t v, PackedRgb colour) {
  draw_label_into_offscreen(offscreen, area, text, h, v, colour, kLabelPointSize, kLabelWeight);
}

void draw_label_into_offscreen(TbxHandle offscreen, const ShortRect& area, const unsigned char* text, int16_t h,
                               int16_t v, PackedRgb colour, int32_t size, int32_t weight) {
  CFont* font = interface_vector_font();
  if (!offscreen || !text || !font) return;
  ScanBitmap bitmap;
  const int32_t columns = small_pixmap_columns(offscreen);
  // Four bytes a pixel with no padding between rows, so the row length is columns * 4.
  describe_pixel_buffer(bitmap, small_pixmap_pixels(offscreen), columns, small_pixmap_rows(offscreen), columns * 4);
  if (!bitmap.pixels || bitmap.width <= 0 || bitmap.height <= 0) return;
  // Window coordinates become offscreen pixels by taking off the area's corner, then 16.16.
  const FixedPoint origin{(h - area.left) * kWholePixel, (v - area.top) * kWholePixel};
  draw_vector_text(&bitmap, font, std::string_view(reinterpret_cast<const char*>(text + 1), text[0]), size, origin,
                   colour, weight, false, false);
}

int16_t measure_label_width(const unsigned char* text) {
  CFont* font = interface_vector_font();
  if (!text || !font) return 0;
  const int32_t width =
      measure_text_width(font, std::string_view(reinterpret_cast<const char*>(text + 1), text[0]), kLabelPointSize);
  return static_cast<int16_t>((width + 0x8000) >> 16);
}

// The text may grow by up to three characters, because one or two are kept whatever their width
// and the dots are added after them. The buffer needs room for that.
int16_t fit_text_with_ellipsis(unsigned char* text, int16_t width) {
  if (!text || measure_label_width(text) <= width) return 0;
  static const unsigned char kEllipsis[] = {3, '.', '.', '.'};
  // The dots' width is set aside first, so characters are dropped until the rest fits beside them.
  const int16_t room = static_cast<int16_t>(width - measure_label_width(kEllipsis));
  while (text[0] > 2 && measure_label_width(text) > room) --text[0];
  // The length is a single byte: 252 characters and three dots make 255, the most it can hold.
  const int length = std::min<int>(text[0], 252);
  for (int i = 1; i <= 3; ++i) text[length + i] = '.';
  text[0] = static_cast<unsigned char>(length + 3);
  return 1;
}

// The table is consulted once and the result is not looked up again: 224 gives 49, and an id that
// is not listed comes back unchanged.
int16_t map_record_menu_id(int16_t id) {
  for (const auto& row : kRecordMenuIds)
    if (row.record == id) return row.run_time;
  return id;
}
