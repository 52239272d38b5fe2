/*
 * Draws a scrolling list of equal-height cells and supplies the pieces its items are made of:
 * fills, bevelled boxes, centred thumbnails, pictures and labels. Draw works out the rows from the
 * area and cell height, clips to the area through PortClipScope, has the items draw themselves
 * with DrawItem and paints the remaining rows white. The drawing helpers share the port's
 * foreground colour, and FillCell, DrawVisibilityBox, DrawThumbnail and DrawFrameBox put it back
 * to black when done. IsDoubleClick keeps the last click between calls.
 */
#include "palettes/CThumbListBrisal.h"

#include <algorithm>
#include <cstdlib>

#include "app/graphics/interface_drawing.h"
#include "app/graphics/packed_colours.h"
#include "document/tree/document_globals.h"
#include "QZStringUTF8.h"
#include "RgbColor16.h"
#include "sys_colors.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxPixMap.h"
#include "win32_user.h"

namespace {

constexpr PackedRgb kWhite = 0x00FFFFFF;

// Swaps the red and blue bytes, since COLORREF keeps red lowest and PackedRgb keeps it highest:
// 0x00112233 becomes 0x00332211.
PackedRgb highlight_text_packed() {
  const COLORREF c = GetSysColor(COLOR_HIGHLIGHTTEXT);  // 0x00BBGGRR
  return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

void cell_fill(bool selected, const ShortRect& rect) {
  paint_rect_packed(tbx_current_port(), &rect, selected ? highlight_color_packed() : kWhite);
}

// Frames the rectangle, or fills it, in the colour.
void frame_or_fill(const ShortRect& rect, PackedRgb colour, bool filled) {
  if (filled) {
    paint_rect_packed(tbx_current_port(), &rect, colour);
    return;
  }
  set_fore_color_packed(colour);
  tbx_frame_rect(&rect);
}

// The bevel's shadow: from the bottom-left up to the top-left and on to the top-right.
void shadow_lines(const ShortRect& r) {
  // Right and bottom lie just past the rectangle, so one is taken off to keep the lines on its
  // last pixels.
  set_fore_color_packed(kThumbListDarkGrey);
  tbx_move_pen_to(r.left, static_cast<int16_t>(r.bottom - 1));
  tbx_draw_line_to(r.left, r.top);
  tbx_draw_line_to(static_cast<int16_t>(r.right - 1), r.top);
}

}  // namespace

// The port is switched before the clip is read, so the saved region is the target port's own. If
// no region can be made, neither port nor clip is changed and the destructor does nothing.
PortClipScope::PortClipScope(TbxCGrafPort* port, const ShortRect& clip) {
  saved_clip_ = tbx_new_region();
  if (!saved_clip_) return;
  tbx_get_current_port(&saved_port_);
  if (port) tbx_set_current_port(port);
  tbx_get_clip_region(saved_clip_);
  tbx_clip_rect(&clip);
}

PortClipScope::PortClipScope() {
  saved_clip_ = tbx_new_region();
  if (!saved_clip_) return;
  tbx_get_current_port(&saved_port_);
  tbx_get_clip_region(saved_clip_);
}

// The clip goes back before the port, because it is set on whichever port is current; code inside
// the scope must therefore leave the same port current.
PortClipScope::~PortClipScope() {
  if (!saved_clip_) return;
  tbx_set_clip_region(saved_clip_);
  tbx_free_region(saved_clip_);
  if (saved_port_) tbx_set_current_port(saved_port_);
}

void CThumbListBrisal::Draw(TbxCGrafPort* port, const ShortRect& area) {
  const int16_t view = static_cast<int16_t>(area.bottom - area.top);
  SetViewHeight(view);
  // At least 1, as the height divides the view below.
  const int16_t h = std::max<int16_t>(CellHeight(), 1);
  int32_t rows = view / h;
  ShortRect cells = area;
  // A partly visible last row is laid out as a whole one: a view of 100 with cells of 30 gives 4
  // rows and a bottom 20 lower. The clip to the area cuts off the excess.
  if (view % h != 0) {
    ++rows;
    cells.bottom = static_cast<int16_t>(cells.bottom + h - view % h);
  }
  const int32_t first = FirstIndex(), end = EndIndex();
  PortClipScope scope(port, area);
  set_fore_color_packed(0);
  tbx_frame_rect(&cells);
  const ShortRect inner{cells.top, cells.left, static_cast<int16_t>(cells.bottom - 1), static_cast<int16_t>(cells.right - 1)};
  // Counts rows filled, not items visited: an item that takes no row lets the loop go further, and
  // one skipped as already cached still counts.
  int32_t taken = 0;
  if (current_canvas) {
    for (int32_t index = first; index < end && taken < rows; ++index) {
      if (!uncached_only_ || NeedsDraw(index)) DrawItem(index, cells, port);
      if (TakesRow(index)) ++taken;
    }
  }
  const int32_t count = ItemCount();
  // Blank rows follow the items: with first 2, taken 3, count 5 and rows 6, d runs from 5 to 7.
  // Without a canvas taken stays 0, so blanks can start at the first row.
  for (int32_t d = std::min(first + taken, count); d < first + rows; ++d) {
    ShortRect cell{static_cast<int16_t>(inner.top + (d - first) * h), inner.left,
                   static_cast<int16_t>(inner.top + (d - first + 1) * h), inner.right};
    ShortRect clipped = tbx_sect_rect(cell, cells);
    // Moving the left edge in, and the top edge for the first row, spares the black frame;
    // inner.right already leaves out its right side.
    ++clipped.left;
    if (d == first) ++clipped.top;
    paint_rect_packed(port, &clipped, kWhite);
    // The first row past the last item gets a grey line on its top edge to close the list; an
    // empty list gets none.
    if (d != 0 && d == count) {
      set_fore_color_packed(kThumbListGrey);
      tbx_move_pen_to(static_cast<int16_t>(inner.right - 1), cell.top);
      tbx_draw_line_to(static_cast<int16_t>(inner.left + 1), cell.top);
      set_fore_color_packed(0);
    }
  }
}

// The flag holds for this one Draw only. Rows of cached items are left as they are, while the
// blank rows are painted again.
void CThumbListBrisal::DrawUncachedOnly(TbxCGrafPort* port, const ShortRect& area) {
  uncached_only_ = 1;
  Draw(port, area);
  uncached_only_ = 0;
}

// A zero time means the present tick count, and UINT32_MAX in last_click_ means no earlier click.
// The second click must hit the same item within 2 pixels each way; with a limit of 30 ticks after
// a click at 1000, 1029 counts and 1030 does not. The click is remembered whatever the answer.
bool CThumbListBrisal::IsDoubleClick(ShortPoint point, int16_t item, uint32_t now) {
  if (now == 0) now = tbx_ticks_since_start();
  const bool twice = last_click_ != UINT32_MAX && now < last_click_ + tbx_double_click_ticks() &&
                     std::abs(point.h - last_point_.h) <= 2 && std::abs(point.v - last_point_.v) <= 2 &&
                     item == last_item_;
  last_click_ = now;
  last_point_ = point;
  last_item_ = item;
  return twice;
}

void CThumbListBrisal::FillCell(bool selected, const ShortRect& rect) {
  cell_fill(selected, rect);
  set_fore_color_packed(0);
}

// The rectangle is the cell on entry and the eye picture's place on return: a cell from top 0 to
// bottom 30 at left 0 comes back as top 9, left 2, bottom 23, right 17.
void CThumbListBrisal::DrawVisibilityBox(TbxCGrafPort* port, ShortRect* rect, bool selected, bool visible) {
  ShortRect box{static_cast<int16_t>(rect->top + 1), rect->left, rect->bottom, static_cast<int16_t>(rect->left + kVisibilityBoxWidth)};
  const int16_t top = rect->top, bottom = rect->bottom, left = rect->left;
  paint_rect_packed(port, &box, kThumbListGrey);
  ++box.left;
  --box.right;
  paint_rect_packed(port, &box, kThumbListLightGrey);
  // Shrinking only the bottom and right leaves a light grey edge there, opposite the dark shadow
  // drawn on the left and top.
  --box.bottom;
  --box.right;
  shadow_lines(box);
  ++box.left;
  ++box.top;
  cell_fill(selected, box);
  const int16_t middle = static_cast<int16_t>((top + bottom) / 2);
  *rect = ShortRect{static_cast<int16_t>(middle - 6), static_cast<int16_t>(left + 2), static_cast<int16_t>(middle + 8),
                    static_cast<int16_t>(left + 17)};
  DrawPicture(visible ? kVisibleEyePicture : kHiddenEyePicture, *rect, port);
  set_fore_color_packed(0);
}

// The well is size pixels square with a one-pixel rim outside it, so the caller must leave room
// around the point. Without a picture the empty well remains.
void CThumbListBrisal::DrawThumbnail(TbxPixMap** picture, int16_t size, ShortPoint at, TbxCGrafPort* port) {
  const ShortRect rim{static_cast<int16_t>(at.v - 1), static_cast<int16_t>(at.h - 1), static_cast<int16_t>(at.v + size + 1),
                      static_cast<int16_t>(at.h + size + 1)};
  const ShortRect well{at.v, at.h, static_cast<int16_t>(at.v + size), static_cast<int16_t>(at.h + size)};
  paint_rect_packed(port, &rim, kThumbListDarkGrey);
  paint_rect_packed(port, &well, kThumbListWell);
  if (picture && *picture && port && port->portPixMap) {
    const ShortRect from = (*picture)->bounds;
    const int16_t rows = static_cast<int16_t>(from.bottom - from.top), columns = static_cast<int16_t>(from.right - from.left);
    // Centres the picture at its own size, unscaled: 20 rows in a well of 30 start 5 pixels down.
    const int16_t top = static_cast<int16_t>(at.v + (size - rows) / 2), left = static_cast<int16_t>(at.h + (size - columns) / 2);
    const ShortRect to{top, left, static_cast<int16_t>(top + rows), static_cast<int16_t>(left + columns)};
    const RgbColor16 black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    // QuickDraw-style copying tints pixels with the foreground and background colours; black on
    // white keeps the picture's own.
    tbx_set_fore_color(&black);
    tbx_set_back_color(&white);
    tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*picture), reinterpret_cast<TbxBitMap*>(*port->portPixMap), &from, &to,
                    kTbxDitherCopy, nullptr);
  }
  set_fore_color_packed(0);
}

void CThumbListBrisal::DrawPicture(int16_t id, const ShortRect& rect, TbxCGrafPort* port) {
  TbxCGrafPort* target = port ? port : tbx_current_port();
  draw_pikt_centered(id, &rect, &rect, &target);
}

// Works from the outside in. When filled, each smaller rectangle covers the last but for its edge,
// and the cell colour goes on top; otherwise only lines are drawn and the inside stays untouched.
void CThumbListBrisal::DrawFrameBox(const ShortRect& rect, bool selected, bool dark, bool filled) {
  ShortRect r = rect;
  frame_or_fill(r, kThumbListGrey, filled);
  if (dark) {
    tbx_inset_rect(&r, 1, 1);
    frame_or_fill(r, kThumbListNearBlack, filled);
    tbx_inset_rect(&r, 1, 1);
    frame_or_fill(r, kThumbListNearBlack, filled);
  } else {
    ++r.left;
    --r.right;
    frame_or_fill(r, kThumbListLightGrey, filled);
    --r.bottom;
    --r.right;
    shadow_lines(r);
    ++r.left;
    ++r.top;
  }
  if (filled) cell_fill(selected, r);
  set_fore_color_packed(0);
}

void CThumbListBrisal::DrawLabel(const std::string& utf8, bool selected, const ShortRect& rect) {
  if (rect.right <= rect.left) return;
  unsigned char text[256];
  // Names are kept in UTF-8 and the label draws system bytes: an accented or euro-signed name
  // would otherwise show as two or three stray characters for each one.
  TQZStringUTF8(utf8).ToPPtr(text);
  constexpr int16_t kListLabelStyle = 6;
  // Selected names use the system's highlight text colour, to match the highlight background
  // cell_fill paints.
  draw_ui_label_colored(text, &rect, kListLabelStyle, kLabelAlignLeft, selected ? highlight_text_packed() : 0);
}
