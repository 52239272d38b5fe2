#include "palettes/objects/palette_drawing_routines.h"

#include <algorithm>

#include "app/graphics/interface_drawing.h"
#include "palettes/palette_redraw.h"
#include "palettes/small_pixmap.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"

namespace {

// The label face the palettes measure their titles in.
constexpr int16_t kLabelFaceStyle = 6;

// Records keep the menu numbers of the resource files they were authored with; these menus have
// other numbers at run time. Searched in order, first match wins.
constexpr struct {
  int16_t record;
  int16_t run_time;
} kRecordMenuIds[] = {
    {132, 179}, {212, 169}, {149, 185}, {540, 23},  {542, 542}, {211, 168}, {701, 701}, {143, 182}, {7, 7},
    {26, 16},   {100, 37},  {102, 38},  {214, 39},  {215, 40},  {216, 41},  {217, 42},  {218, 43},  {219, 44},
    {220, 45},  {221, 46},  {222, 47},  {223, 48},  {224, 49},  {225, 50},  {533, 51},  {526, 526}, {160, 187},
    {210, 167}, {209, 166}, {299, 171}, {300, 172}, {532, 532}, {205, 205}, {206, 206},
};

void line(int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
  tbx_move_pen_to(h1, v1);
  tbx_draw_line_to(h2, v2);
}

}  // namespace

bool fill_offscreen_area(TbxHandle offscreen, const ShortRect& clip, const ShortRect& rect, PackedRgb colour) {
  ShortRect shown;
  if (!tbx_intersect_rect(&rect, &clip, &shown)) return false;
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
  if (direction < kArrowLeft || direction > kArrowDown) return;
  // Lines parallel to the side facing the apex, from that side inwards, each a pixel shorter at
  // both ends, until their ends cross. Left and right arrows are made of columns, up and down of
  // rows.
  const bool columns = direction == kArrowLeft || direction == kArrowRight;
  const bool backwards = direction == kArrowLeft || direction == kArrowUp;
  const int16_t first = columns ? rect.left : rect.top, limit = columns ? rect.right : rect.bottom;
  int16_t low = columns ? rect.top : rect.left;
  int16_t high = static_cast<int16_t>((columns ? rect.bottom : rect.right) - 1);
  const int16_t step = backwards ? -1 : 1;
  for (int16_t at = backwards ? static_cast<int16_t>(limit - 1) : first; low <= high && at >= first && at < limit;
       at = static_cast<int16_t>(at + step), ++low, --high) {
    if (columns) line(at, low, at, high);
    else line(low, at, high, at);
  }
}

int16_t measure_label_width(const unsigned char* text) {
  return static_cast<int16_t>(measure_ui_label(text, kLabelFaceStyle) >> 16);
}

int16_t fit_text_with_ellipsis(unsigned char* text, int16_t width) {
  if (!text || measure_label_width(text) <= width) return 0;
  static const unsigned char kEllipsis[] = {3, '.', '.', '.'};
  const int16_t room = static_cast<int16_t>(width - measure_label_width(kEllipsis));
  while (text[0] > 2 && measure_label_width(text) > room) --text[0];
  const int length = std::min<int>(text[0], 252);
  for (int i = 1; i <= 3; ++i) text[length + i] = '.';
  text[0] = static_cast<unsigned char>(length + 3);
  return 1;
}

int16_t map_record_menu_id(int16_t id) {
  for (const auto& row : kRecordMenuIds)
    if (row.record == id) return row.run_time;
  return id;
}
