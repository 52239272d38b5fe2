/*
 * Creates, queries, destroys and draws icons and cursors, which live as IconImage records in one
 * handle table. Creation copies the caller's surfaces into the record, and GetIconInfo copies them
 * out again into new bitmaps, so no pixels are shared with callers' bitmaps. Drawing looks up the
 * DC and the image, clips the target rectangle to the device, then scales and combines pixel by
 * pixel, either by alpha or by the classic mask and image operations. Creating from bitmaps,
 * querying and drawing hold the GDI mutex throughout.
 */
#include "icons.h"

#include <algorithm>

#include "gdi.h"
#include "gdi_objects.h"
#include "handles.h"
#include "painter.h"
#include "surface_dc.h"
#include "win32_error.h"

using namespace plat;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

HandleTable<IconImage>& icon_table() {
  // Allocated once and never deleted, so handles still resolve while other static objects are
  // being destroyed at exit.
  static HandleTable<IconImage>* table = new HandleTable<IconImage>(kKindIcon);
  return *table;
}

std::shared_ptr<Surface> copy_surface(const Surface& s) {
  auto out = Surface::create(s.width(), s.height(), s.premultiplied());
  for (int32_t y = 0; y < s.height(); ++y) std::copy(s.row(y), s.row(y) + s.width(), out->row(y));
  return out;
}

// True when the colour image carries its own transparency: alpha that is not one value
// everywhere (GDI's own drawing leaves alpha uniform).
bool has_alpha(const Surface& s) {
  // The first pixel is read below as the reference value, so an empty surface has to leave here.
  if (s.width() == 0 || s.height() == 0) return false;
  uint32_t first = s.row(0)[0] >> 24;
  for (int32_t y = 0; y < s.height(); ++y)
    for (int32_t x = 0; x < s.width(); ++x)
      if ((s.row(y)[x] >> 24) != first) return true;
  return false;
}

// The new handle owns its own pixels: the caller may draw on it or delete it without touching the
// icon.
HBITMAP bitmap_copy(const Surface& s, int bpp) {
  auto b = std::make_shared<BitmapObject>();
  b->surface = copy_surface(s);
  b->bits_per_pixel = bpp;
  return to_handle<HBITMAP>(insert_object(b));
}

}  // namespace

namespace plat {

HICON create_icon(const IconImage& image) {
  if (!image.mask || image.width <= 0 || image.height <= 0) return nullptr;
  // Copying the record shares its surfaces; the next lines replace them with real copies, so later
  // drawing on the source bitmaps cannot change the icon.
  auto copy = std::make_shared<IconImage>(image);
  copy->mask = copy_surface(*image.mask);
  if (image.color) copy->color = copy_surface(*image.color);
  // Overrides whatever hotspot came in: a 32x32 icon gets (16, 16). Cursors keep theirs.
  if (copy->is_icon) copy->hotspot = POINT{image.width / 2, image.height / 2};
  return to_handle<HICON>(icon_table().insert(std::move(copy)));
}

std::shared_ptr<const IconImage> icon_image(HICON icon) {
  auto h = from_handle(icon);
  if (!HandleTable<IconImage>::has_kind(h, kKindIcon)) return nullptr;
  return icon_table().get(h);
}

}  // namespace plat

HICON CreateIconIndirect(const ICONINFO* info) {
  Lock lock(gdi_mutex());
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto mask = find_as<BitmapObject>(info->hbmMask, GdiKind::Bitmap);
  auto color = info->hbmColor ? find_as<BitmapObject>(info->hbmColor, GdiKind::Bitmap) : nullptr;
  // A null colour bitmap is valid and means monochrome; a non-null handle that does not resolve is
  // an error.
  if (!mask || (info->hbmColor && !color)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  mask->pull();
  if (color) color->pull();
  IconImage image;
  image.mask = mask->surface;
  image.color = color ? color->surface : nullptr;
  image.width = mask->surface->width();
  // Without colour the mask stacks two halves, so a 32x64 mask makes a 32x32 icon.
  image.height = color ? mask->surface->height() : mask->surface->height() / 2;
  image.is_icon = info->fIcon != 0;
  image.hotspot = POINT{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
  HICON icon = create_icon(image);
  if (!icon) SetLastError(ERROR_INVALID_PARAMETER);
  return icon;
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  Lock lock(gdi_mutex());
  auto image = icon_image(icon);
  if (!image || !info) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  info->fIcon = image->is_icon ? TRUE : FALSE;
  info->xHotspot = static_cast<DWORD>(image->hotspot.x);
  info->yHotspot = static_cast<DWORD>(image->hotspot.y);
  // Each call makes new bitmaps, which the caller must delete.
  info->hbmMask = bitmap_copy(*image->mask, 1);
  info->hbmColor = image->color ? bitmap_copy(*image->color, 32) : nullptr;
  return TRUE;
}

BOOL DestroyIcon(HICON icon) {
  auto h = from_handle(icon);
  // Destroying a shared image is a no-op: others still hold its handle.
  if (auto image = icon_image(icon); image && image->shared) return TRUE;
  // The kind is checked before removal, so a handle of another kind fails instead of reaching the
  // table.
  if (!HandleTable<IconImage>::has_kind(h, kKindIcon) || !icon_table().remove(h)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
  return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int w, int h, UINT step, HBRUSH flicker,
                UINT flags) {
  (void)step;
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  auto image = icon_image(icon);
  if (!dc || !image) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (w <= 0) w = image->width;
  if (h <= 0) h = image->height;
  // Flags naming neither part would draw nothing, so both are assumed.
  if ((flags & DI_NORMAL) == 0) flags |= DI_NORMAL;
  DrawScope scope(*dc);
  auto target = dc->target();
  if (!target) return FALSE;
  // Without flicker-free drawing the icon lands directly; with a brush it is composed over
  // that brush first, which gives the same pixels here since drawing is never shown midway.
  if (flicker) {
    RECT r{x, y, x + w, y + h};
    FillRect(hdc, &r, flicker);
  }
  const Surface& mask = *image->mask;
  const Surface* color = image->color.get();
  bool alpha = color && (flags & DI_IMAGE) && has_alpha(*color);
  // Moves the rectangle to device coordinates and clips it, so the loops below visit visible
  // pixels only.
  Region area = Region(RECT{x + dc->origin.x, y + dc->origin.y, x + dc->origin.x + w,
                            y + dc->origin.y + h})
                    .intersect(dc->device_clip());
  for (const RECT& r : area.rects()) {
    for (int py = r.top; py < r.bottom; ++py) {
      // Nearest-pixel scaling, widened to 64 bits before multiplying: a 32-high image drawn 16
      // high takes row 10 for target row 5.
      int iy = static_cast<int>(static_cast<int64_t>(py - y - dc->origin.y) * image->height / h);
      uint32_t* row = target->row(py);
      for (int px = r.left; px < r.right; ++px) {
        int ix = static_cast<int>(static_cast<int64_t>(px - x - dc->origin.x) * image->width / w);
        uint32_t d = row[px];
        // A monochrome icon takes its image from the lower half of the mask surface.
        uint32_t c = color ? color->row(iy)[ix] : mask.row(iy + image->height)[ix];
        if (alpha) {
          unsigned a = c >> 24;
          uint32_t out = 0xFF000000u;
          for (int ch = 0; ch < 24; ch += 8) {
            unsigned sc = (c >> ch) & 0xFF, dc8 = (d >> ch) & 0xFF;
            // Adding 127 rounds to nearest: source 255 at alpha 128 over 0 gives (32640 + 127) /
            // 255 = 128.
            out |= ((sc * a + dc8 * (255 - a) + 127) / 255) << ch;
          }
          row[px] = out;
          continue;
        }
        uint32_t rgb = d & 0xFFFFFF;
        // AND with the mask, then XOR with the image: black mask clears the pixel and the image
        // replaces it, while white mask keeps it. White mask with a white image inverts the
        // destination.
        if (flags & DI_MASK) rgb &= mask.row(iy)[ix] & 0xFFFFFF;
        if (flags & DI_IMAGE) rgb ^= c & 0xFFFFFF;
        uint32_t v = 0xFF000000u | rgb;
        row[px] = dc->monochrome_target() ? to_monochrome(v) : v;
      }
    }
  }
  return TRUE;
}
