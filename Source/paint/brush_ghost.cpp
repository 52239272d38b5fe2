/*
 * Renders the current brush's dab into a small pixmap, often reduced to its outline, and keeps it
 * under the pen. MoveTo drives the work: it rebuilds the picture when image_valid is 0, draws it
 * at the new place and erases it at the old one. Erasing is a second drawing of the same picture
 * at the same place, so x, y and the picture must stay unchanged until the old drawing is gone. A
 * brush change therefore only clears image_valid.
 */
#include "paint/brush_ghost.h"

#include <cmath>
#include <numbers>
#include <new>

#include "brush_variant_record.h"
#include "dabworks.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "gdi.h"
#include "paint/brush_host.h"
#include "paint/brush_substitution.h"
#include "paint/captured_dab.h"
#include "paint/enhanced_brush_ghost.h"
#include "paint/water_color_layer.h"
#include "palettes/small_pixmap.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

const BrushVariantRecord& ghost_variant() { return the_brush_substitution().variant(); }

bool is_flat_dab_type(int32_t t) { return t == 6 || t == 15 || t == 20 || t == 25; }
bool is_palette_knife_dab_type(int32_t t) { return t == 7 || t == 16 || t == 21; }

// The zoom is 16.16 too, with 0x10000 as the fallback when there is no edit area or canvas. Radius
// 10 at zoom 0x8000 gives 5.0, held as 327680; a flat type gives 294912.
int32_t ghost_zoomed_size(const BrushVariantRecord& brush) {
  const BrslEditArea* area = current_edit_area();
  const int32_t zoom = area && area->GetCanvas() ? area->GetCanvas()->view.zoom : 0x10000;
  int32_t s = tbx_fixed_mul(static_cast<int32_t>(std::trunc(brush.radius * 65536.0 + 0.5)), zoom);
  if (is_flat_dab_type(brush.dab_type)) s = static_cast<int32_t>(std::trunc(s * kFlatSizeFactor));
  return s;
}

// Reads the type from current_brush_variant, so the substitute has to be swapped in before the
// call. A zoomed size of 5.0 gives 5 * 2 + 5 = 15, or 12 for a static bristle. Either output may
// be null.
void ghost_image_side(int32_t s, int32_t* width, int32_t* height) {
  const int32_t type = current_brush_variant.dab_type;
  int32_t n;
  if (type > kLastGhostDabType) n = 0;
  else if (type == kDabSinglePixel) n = 1;
  else if (type == kDabStaticBristle) n = static_cast<int32_t>(std::trunc((s / 65536.0 + 1.0) * 2.0));
  else n = (s >> 16) * 2 + 5;
  if (width) *width = n;
  if (height) *height = n;
}

TbxHandle outline_from_dab_image(TbxHandle dab) {
  const int32_t rows = small_pixmap_rows(dab), cols = small_pixmap_columns(dab);
  TbxHandle out = new_small_pixmap(static_cast<int16_t>(rows), static_cast<int16_t>(cols));
  if (!out) return nullptr;
  const uint32_t* src = small_pixmap_pixels(dab);
  uint32_t* dst = small_pixmap_pixels(out);
  auto dark = [&](int32_t yy, int32_t xx) { return (src[yy * cols + xx] & 0xFF) < 128; };
  for (int32_t yy = 0; yy < rows; ++yy)
    for (int32_t xx = 0; xx < cols; ++xx) {
      uint32_t value = 0x00FFFFFF;
      // Dark pixels themselves become background, so only light pixels with a dark one among their
      // eight neighbours form the ring. Neighbours beyond the edge are skipped. One dark pixel in
      // the middle of a 5 by 5 picture gives a ring of eight.
      if (!dark(yy, xx)) {
        for (int32_t dy = -1; dy <= 1 && value; ++dy)
          for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t ny = yy + dy, nx = xx + dx;
            if ((dy || dx) && ny >= 0 && ny < rows && nx >= 0 && nx < cols && dark(ny, nx)) {
              value = 0;
              break;
            }
          }
      }
      dst[yy * cols + xx] = value;
    }
  return out;
}

CBrushGhost::CBrushGhost(EditAreaView* area) : owner(area) {}

CBrushGhost::~CBrushGhost() {
  if (image) tbx_free_handle(image);
}

bool CBrushGhost::RebuildImage() {
  if (!image) {
    image = new_small_pixmap(1, 1);
    if (!image) return false;
  }
  // Size, type and angle below are read from current_brush_variant, so no path may return between
  // this call and swap_out.
  the_brush_substitution().swap_in();
  int32_t n = 0;
  ghost_image_side(ghost_zoomed_size(current_brush_variant), &n, nullptr);
  TbxHandle sized = resize_small_pixmap(image, static_cast<int16_t>(n), static_cast<int16_t>(n));
  // A resize can give another handle, and the old one is then freed here. If it fails, image is
  // null and the next call starts again from a 1 by 1 pixmap.
  if (sized != image) {
    tbx_free_handle(image);
    image = sized;
  }
  if (image) {
    uint32_t* px = small_pixmap_pixels(image);
    for (int32_t i = 0; i < n * n; ++i) px[i] = 0xFFFFFFFFu;
    const int32_t s = ghost_zoomed_size(current_brush_variant);
    const int32_t angle = static_cast<int32_t>(std::trunc(current_brush_variant.base_angle * 65536.0 + 0.5));
    display_brush_dab(the_captured_dab.handle, s, angle, px,
                      static_cast<int16_t>(n), static_cast<int16_t>(n), static_cast<int16_t>(n * 4));
  }
  // Static bristles and pictures up to 6 by 6 stay filled. For the ordinary types that means a
  // zoomed size below 1.0, whose side is 5; from 1.0 the side is 7.
  if (image && current_brush_variant.dab_type != kDabStaticBristle &&
      (small_pixmap_columns(image) > 6 || small_pixmap_rows(image) > 6)) {
    TbxHandle outline = outline_from_dab_image(image);
    tbx_free_handle(image);
    image = outline;
  }
  the_brush_substitution().swap_out();
  image_valid = image ? 1 : 0;
  return image_valid != 0;
}

bool CBrushGhost::MoveTo(int32_t new_x, int32_t new_y, bool hide) {
  if (water_color_layer* watercolour = as_water_color_layer(paint_target); watercolour && !watercolour->rect_empty)
    return false;
  if (is_palette_knife_dab_type(current_brush_variant.dab_type)) {
    if (!image_valid) {
      // The offsets come with the new picture, so the old drawing must go while the old picture
      // still exists: exclusive-or with another picture would leave marks behind.
      Erase();
      if (!RebuildImage()) return false;
      const double a = current_brush_variant.mouse_bearing * 2.0 * std::numbers::pi;
      const int32_t half_w = small_pixmap_columns(image) / 2, half_h = small_pixmap_rows(image) / 2;
      auto round16 = [](double v) {
        const int32_t fixed = static_cast<int32_t>(std::floor(v * 65536.0 + 0.5));
        return static_cast<int16_t>((fixed + 0x8000) >> 16);
      };
      // Shifts the picture by half its side along the bearing: with a side of 15, bearing 0 gives
      // (-7, 0) and a quarter turn gives (0, 7).
      offset_h = round16(-std::cos(a) * half_w);
      offset_v = round16(std::sin(a) * half_h);
    }
    new_x += offset_h;
    new_y += offset_v;
  }
  if (state == 1 && new_x == x && new_y == y) return true;
  const bool was_valid = image_valid != 0;
  // An invalid picture is about to be replaced, so its drawing goes first. A valid one is drawn at
  // the new place before the old drawing goes, and x and y change last because Erase reads them.
  if (!was_valid) Erase();
  if (!hide) {
    if (!image_valid && !RebuildImage()) return false;
    DrawAt(new_x, new_y);
  }
  if (was_valid) Erase();
  x = new_x;
  y = new_y;
  state = hide ? 0 : 1;
  return true;
}

void CBrushGhost::Invalidate() { image_valid = 0; }

void CBrushGhost::Erase() {
  if (state == 1 && DrawAt(x, y)) state = 0;
}

bool CBrushGhost::IsShown() { return state == 1; }
void CBrushGhost::SetEngineOffset(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void CBrushGhost::BrushChanged() {}
void CBrushGhost::SetPenState(const PenStateRecord&) {}

CWinBrushGhost::CWinBrushGhost(EditAreaView* area) : CBrushGhost(area) {}
CWinBrushGhost::~CWinBrushGhost() = default;

bool CWinBrushGhost::RebuildImage() {
  if (!CBrushGhost::RebuildImage()) return false;
  uint32_t* px = small_pixmap_pixels(image);
  const int32_t count = int32_t{small_pixmap_rows(image)} * small_pixmap_columns(image);
  // Exclusive-or with 0 leaves the screen alone. Inverting turns the background's colour bits to 0
  // and the ring's to ones, so just the ring flips the pixels under it.
  for (int32_t i = 0; i < count; ++i) px[i] = ~px[i];
  return true;
}

// Centres the picture on the point, in the edit area's own coordinates. With width 15, at_x 100
// and client.left 20 the left edge is 100 - 20 - 7 = 73.
bool CWinBrushGhost::DrawAt(int32_t at_x, int32_t at_y) {
  if (!image || !owner || !owner->native) return false;
  const int32_t w = small_pixmap_columns(image), h = small_pixmap_rows(image);
  RECT dest;
  dest.left = at_x - owner->client.left - (w >> 1);
  dest.top = at_y - owner->client.top - (h >> 1);
  dest.right = dest.left + w;
  dest.bottom = dest.top + h;
  HDC dc = GetDC(owner->native);
  if (!dc) return false;
  RECT clip, common;
  GetClipBox(dc, &clip);
  if (!IntersectRect(&common, &dest, &clip)) {
    ReleaseDC(owner->native, dc);
    return false;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // rows top down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const int result = StretchDIBits(dc, dest.left, dest.top, w, h, 0, 0, w, h, small_pixmap_pixels(image),
                                   &info, DIB_RGB_COLORS, SRCINVERT);
  ReleaseDC(owner->native, dc);
  return result != 0 && result != static_cast<int>(GDI_ERROR);
}

CBrushGhost* brush_ghost_for(BrushGhostSlot& slot, EditAreaView* owner, bool enhanced_wanted) {
  if (slot.ghost && (slot.enhanced != 0) != enhanced_wanted) release_brush_ghost(slot);
  if (!slot.ghost) {
    if (enhanced_wanted) slot.ghost = new (std::nothrow) CWinEnhancedBrushGhost(owner);
    else slot.ghost = new (std::nothrow) CWinBrushGhost(owner);
    slot.enhanced = slot.ghost && enhanced_wanted ? 1 : 0;
  }
  return slot.ghost;
}

void release_brush_ghost(BrushGhostSlot& slot) {
  delete slot.ghost;
  slot.ghost = nullptr;
  slot.enhanced = 0;
}

void erase_current_brush_ghost() {
  BrslEditArea* area = current_edit_area();
  if (!area) return;
  // Nothing leaves the screen yet: the old picture is kept because the next move needs it to
  // remove the old drawing.
  if (CBrushGhost* ghost = area->GetBrushGhost()) ghost->Invalidate();
}
