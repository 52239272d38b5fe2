// Image lists. Each image is kept as a premultiplied 32-bit bitmap whose alpha carries the mask,
// so every kind of source (alpha icons, masked bitmaps, colour-keyed bitmaps) draws one way.
#include "image_list.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "gdi.h"
#include "handles.h"
#include "surface_dc.h"
#include "win32_error.h"

using namespace plat;

namespace {

// One stored picture and the GDI handles that expose it. The list owns both handles, and
// free_image must run before an Image is dropped, since nothing here deletes them automatically.
struct Image {
  std::shared_ptr<Surface> pixels;  // premultiplied
  HBITMAP bitmap = nullptr;         // over `pixels`
  HBITMAP mask = nullptr;           // monochrome, set where transparent (made on demand)
};

// cx and cy apply to each image in the list, so changing them means discarding the images. A new
// list has no background colour and draws transparently.
struct ImageList {
  int cx = 0, cy = 0;
  UINT flags = 0;
  int grow = 0;
  COLORREF background = CLR_NONE;
  std::vector<Image> images;
};

HandleTable<ImageList>& lists() {
  static auto* t = new HandleTable<ImageList>(kKindImageList);
  return *t;
}
// One lock guards all lists. It is recursive, so a function that holds it can call another that
// takes it.
std::recursive_mutex& mutex() {
  static std::recursive_mutex m;
  return m;
}

// The shared pointer keeps the list alive for the rest of the call; an unknown handle gives null,
// which callers test.
std::shared_ptr<ImageList> find(HIMAGELIST h) { return lists().get(reinterpret_cast<uintptr_t>(h)); }

void free_image(Image& img) {
  if (img.bitmap) DeleteObject(img.bitmap);
  if (img.mask) DeleteObject(img.mask);
  // Clearing the handles makes a second call on the same image harmless.
  img = Image{};
}

// Scales each colour channel by alpha, rounding down: 0x80FF0000 becomes 0x80800000, as 255 * 128
// / 255 = 128. Opaque pixels pass through unchanged and fully transparent ones become 0.
uint32_t premultiply(uint32_t argb) {
  uint32_t a = argb >> 24;
  if (a == 255) return argb;
  if (a == 0) return 0;
  uint32_t r = ((argb >> 16) & 0xFF) * a / 255, g = ((argb >> 8) & 0xFF) * a / 255, b = (argb & 0xFF) * a / 255;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// One image cut from the source at column x0. The source's own alpha counts when the list is
// 32-bit and the source carries any; otherwise the mask (set = transparent) or the key colour
// decide, and everything else is opaque.
Image cut(const ImageList& l, const Surface& src, int x0, const Surface* mask, std::optional<COLORREF> key,
          bool use_alpha) {
  Image img;
  img.pixels = Surface::create(l.cx, l.cy, true);
  for (int y = 0; y < l.cy; ++y)
    for (int x = 0; x < l.cx; ++x) {
      uint32_t p = src.pixel(x0 + x, y);
      uint32_t a = use_alpha ? (p >> 24) : 255;
      // Mask and key can only remove pixels: either one forces alpha to 0, even where the source's
      // own alpha was opaque.
      if (mask && (mask->pixel(x0 + x, y) & 0xFFFFFF) != 0) a = 0;
      if (key) {
        // Reorders the pixel from 0xRRGGBB to COLORREF's 0xBBGGRR before comparing: 0xFF8000
        // becomes 0x0080FF.
        COLORREF c = ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
        if (c == *key) a = 0;
      }
      img.pixels->set_pixel(x, y, premultiply((a << 24) | (p & 0xFFFFFF)));
    }
  img.bitmap = create_bitmap_from_surface(img.pixels);
  return img;
}

// Any nonzero alpha counts. Many 32-bit bitmaps leave the alpha byte at 0 throughout, and taking
// that literally would make the whole image invisible.
bool has_alpha(const Surface& s) {
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if ((s.pixel(x, y) >> 24) != 0) return true;
  return false;
}

// Icons bring their alpha to a list of any depth; bitmaps only to a 32-bit list.
int add_from(ImageList& l, HBITMAP image, HBITMAP mask_bmp, std::optional<COLORREF> key, int replace, bool icon) {
  auto src = bitmap_surface(image);
  if (!src || l.cx <= 0 || l.cy <= 0) return -1;
  auto mask = mask_bmp ? bitmap_surface(mask_bmp) : nullptr;
  // Masking with 0xFE drops the ILC_MASK bit, so 0x21 (32-bit colour with mask) still compares
  // equal to ILC_COLOR32.
  bool alpha = (icon || (l.flags & 0xFE) == ILC_COLOR32) && has_alpha(*src);
  // Whole images only: a 70-pixel strip with cx = 16 gives 4, and the last 6 columns are ignored.
  int count = std::max(1, src->width() / l.cx);
  // A replacement uses the first image of the source alone and keeps its index; a negative value
  // appends them all.
  if (replace >= 0) {
    if (replace >= static_cast<int>(l.images.size())) return -1;
    free_image(l.images[replace]);
    l.images[replace] = cut(l, *src, 0, mask.get(), key, alpha);
    return replace;
  }
  int first = static_cast<int>(l.images.size());
  for (int i = 0; i < count; ++i) l.images.push_back(cut(l, *src, i * l.cx, mask.get(), key, alpha));
  return first;
}

// Mixes each channel separately in whole percent: 100 and 200 at 25 percent give (7500 + 5000) /
// 100 = 125.
COLORREF blend_colour(COLORREF a, COLORREF b, int percent_b) {
  auto mix = [&](int shift) {
    int va = (a >> shift) & 0xFF, vb = (b >> shift) & 0xFF;
    return static_cast<COLORREF>((va * (100 - percent_b) + vb * percent_b) / 100) << shift;
  };
  return mix(0) | mix(8) | mix(16);
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  if (cx <= 0 || cy <= 0 || initial < 0) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  auto l = std::make_shared<ImageList>();
  l->cx = cx;
  l->cy = cy;
  l->flags = flags;
  l->grow = grow;
  // Only reserves room; the list still starts with no images, whatever the initial count.
  l->images.reserve(static_cast<size_t>(initial));
  return reinterpret_cast<HIMAGELIST>(lists().insert(l));
}

BOOL ImageList_Destroy(HIMAGELIST himl) {
  std::lock_guard lock(mutex());
  // The list leaves the table first, so its handle stops resolving before the bitmaps are freed.
  auto l = lists().remove(reinterpret_cast<uintptr_t>(himl));
  if (!l) return FALSE;
  for (auto& img : l->images) free_image(img);
  return TRUE;
}

int ImageList_Add(HIMAGELIST himl, HBITMAP image, HBITMAP mask) {
  std::lock_guard lock(mutex());
  auto l = find(himl);
  if (!l || !image) return -1;
  // The mask is ignored unless the list was created with ILC_MASK. The -1 asks add_from to append.
  return add_from(*l, image, (l->flags & ILC_MASK) ? mask : nullptr, std::nullopt, -1, false);
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP image, COLORREF mask_color) {
  std::lock_guard lock(mutex());
  auto l = find(himl);
  if (!l || !image) return -1;
  // The top byte is cleared because the colour that cut computes from a pixel has none; otherwise
  // the two could never match.
  return add_from(*l, image, nullptr, mask_color & 0xFFFFFF, -1, false);
}

int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON icon) {
  std::lock_guard lock(mutex());
  auto l = find(himl);
  if (!l || !icon || i < -1) return -1;
  ICONINFO ii{};
  // This hands back new bitmaps, which must be deleted on the way out whether or not the add
  // succeeds.
  if (!GetIconInfo(icon, &ii)) return -1;
  int r = -1;
  // An icon without a colour bitmap is not added and leaves the result at -1.
  if (ii.hbmColor) {
    // Icons draw at the list's size; a different size is scaled to it.
    auto src = bitmap_surface(ii.hbmColor);
    auto msk = ii.hbmMask ? bitmap_surface(ii.hbmMask) : nullptr;
    if (src && (src->width() != l->cx || src->height() != l->cy)) {
      auto scaled = Surface::create(l->cx, l->cy);
      auto scaled_mask = msk ? Surface::create(l->cx, l->cy) : nullptr;
      for (int y = 0; y < l->cy; ++y)
        for (int x = 0; x < l->cx; ++x) {
          // Nearest-pixel sampling: going from 32 to 16 wide, column 5 reads column 10. Colour and
          // mask use the same source point, so the outline stays aligned with the image.
          int sx = x * src->width() / l->cx, sy = y * src->height() / l->cy;
          scaled->set_pixel(x, y, src->pixel(sx, sy));
          if (scaled_mask) scaled_mask->set_pixel(x, y, msk->pixel(sx, sy));
        }
      HBITMAP sb = create_bitmap_from_surface(scaled);
      HBITMAP sm = scaled_mask ? create_bitmap_from_surface(scaled_mask) : nullptr;
      // The pixels are cut into the list's own surfaces here, so the temporary bitmaps can go
      // straight after.
      r = add_from(*l, sb, sm, std::nullopt, i, true);
      DeleteObject(sb);
      if (sm) DeleteObject(sm);
    } else {
      r = add_from(*l, ii.hbmColor, ii.hbmMask, std::nullopt, i, true);
    }
  }
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  if (ii.hbmMask) DeleteObject(ii.hbmMask);
  return r;
}

BOOL ImageList_Remove(HIMAGELIST himl, int i) {
  std::lock_guard lock(mutex());
  auto l = find(himl);
  if (!l) return FALSE;
  if (i == -1) {
    for (auto& img : l->images) free_image(img);
    l->images.clear();
    return TRUE;
  }
  if (i < 0 || i >= static_cast<int>(l->images.size())) return FALSE;
  free_image(l->images[i]);
  // Later images move down by one, so indexes that callers hold above i now name a different
  // image.
  l->images.erase(l->images.begin() + i);
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST himl) {
  std::lock_guard lock(mutex());
  auto l = find(himl);
  return l ? static_cast<int>(l->images.size()) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT count) {
  std::lock_guard lock(mutex());
  auto l = find(himl);
  if (!l) return FALSE;
  // Shrinking drops images from the end and frees their bitmaps, so the lower indexes stay valid.
  while (l->images.size() > count) {
    free_image(l->images.back());
    l->images.pop_back();
  }
  // Growing gives each new slot its own surface and bitmap, which ImageList_ReplaceIcon can later
  // fill by index.
  while (l->images.size() < count) {
    Image img;
    img.pixels = Surface::create(l->cx, l->cy, true);
    img.bitmap = create_bitmap_from_surface(img.pixels);
    l->images.push_back(img);
  }
  return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  std::lock_guard lock(mutex());
  auto l = find(himl);
  if (!l || !cx || !cy) return FALSE;
  *cx = l->cx;
  *cy = l->cy;
  return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy) {
  std::lock_guard lock(mutex());
  auto l = find(himl);
  if (!l || cx <= 0 || cy <= 0) return FALSE;
  // Stored surfaces have the old size, while drawing loops over cx by cy, so they must go before
  // the size changes. Flags and background colour are kept.
  for (auto& img : l->images) free_image(img);
  l->images.clear();
  l->cx = cx;
  l->cy = cy;
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF color) {
  std::lock_guard lock(mutex());
  auto l = find(himl);
  // CLR_NONE is also the answer for a list without a background, so the result alone does not
  // reveal a bad handle.
  if (!l) return CLR_NONE;
  COLORREF old = l->background;
  l->background = color;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST himl) {
  std::lock_guard lock(mutex());
  auto l = find(himl);
  return l ? l->background : CLR_NONE;
}

BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF fg,
                      UINT style) {
  std::lock_guard lock(mutex());
  auto l = find(himl);
  if (!l || !dc || i < 0 || i >= static_cast<int>(l->images.size())) return FALSE;
  const Image& img = l->images[i];
  // dx and dy crop and never stretch: dx = 8 on a 16-wide image draws its left 8 columns at full
  // size. Zero or less means the whole image.
  int w = dx > 0 ? std::min(dx, l->cx) : l->cx, h = dy > 0 ? std::min(dy, l->cy) : l->cy;
  if (bk == CLR_DEFAULT) bk = l->background;
  // ILD_TRANSPARENT always lets the background through; otherwise a background colour fills
  // the transparent parts first.
  if (!(style & ILD_TRANSPARENT) && bk != CLR_NONE && !(style & ILD_MASK)) {
    HBRUSH b = CreateSolidBrush(bk);
    RECT r{x, y, x + w, y + h};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  // Shares the stored surface. The tinted styles below switch to a new one, so the list's image is
  // never altered by drawing.
  auto pixels = img.pixels;
  if (style & (ILD_BLEND25 | ILD_BLEND50 | ILD_MASK)) {
    // Selected and focused images are tinted towards the highlight; the mask draws black where
    // the image is and nothing elsewhere.
    pixels = Surface::create(l->cx, l->cy, true);
    COLORREF tint = fg == CLR_DEFAULT || fg == CLR_NONE ? plat::sys_color(COLOR_HIGHLIGHT) : fg;
    // If both blend bits are set, the 50 percent one wins.
    int percent = (style & ILD_BLEND50) ? 50 : 25;
    for (int py = 0; py < l->cy; ++py)
      for (int px = 0; px < l->cx; ++px) {
        uint32_t p = img.pixels->pixel(px, py);
        uint32_t a = p >> 24;
        if (a == 0) continue;
        if (style & ILD_MASK) {
          // Black that keeps the image's own alpha, so soft edges remain. This branch comes before
          // the tint, so ILD_MASK overrides blending.
          pixels->set_pixel(px, py, a << 24);
          continue;
        }
        COLORREF c = ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
        // The stored channels are premultiplied, so the tint is scaled by the same alpha first: at
        // alpha 128 a tint channel of 255 enters as 128. Unscaled, a channel could exceed its
        // alpha and translucent edges would turn too bright.
        COLORREF t = blend_colour(c, static_cast<COLORREF>(((GetRValue(tint) * a / 255)) |
                                                           ((GetGValue(tint) * a / 255) << 8) |
                                                           ((GetBValue(tint) * a / 255) << 16)),
                                  percent);
        pixels->set_pixel(px, py, (a << 24) | (GetRValue(t) << 16) | (GetGValue(t) << 8) | GetBValue(t));
      }
  }
  // An untinted image draws from its own bitmap; otherwise a temporary one is made and deleted at
  // the end.
  HBITMAP bmp = pixels == img.pixels ? img.bitmap : create_bitmap_from_surface(pixels);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  // Constant alpha 255 leaves the per-pixel alpha as the only transparency.
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  BOOL ok = AlphaBlend(dc, x, y, w, h, mem, 0, 0, w, h, bf);
  // The bitmap has to be out of the DC before the DC and the temporary bitmap are deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
  if (bmp != img.bitmap) DeleteObject(bmp);
  return ok;
}

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC dc, int x, int y, UINT style) {
  // Zero sizes mean the full image, and CLR_DEFAULT selects the list's background and the system
  // highlight tint.
  return ImageList_DrawEx(himl, i, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

HICON ImageList_GetIcon(HIMAGELIST himl, int i, UINT) {
  std::lock_guard lock(mutex());
  auto l = find(himl);
  if (!l || i < 0 || i >= static_cast<int>(l->images.size())) return nullptr;
  const Image& img = l->images[i];
  // The icon's colour bitmap keeps the alpha (straight, as icon bitmaps hold it).
  auto colour = Surface::create(l->cx, l->cy, false);
  auto mask = Surface::create(l->cx, l->cy, false);
  for (int y = 0; y < l->cy; ++y)
    for (int x = 0; x < l->cx; ++x) {
      uint32_t p = img.pixels->pixel(x, y);
      uint32_t a = p >> 24;
      // Undoes the premultiplication: 0x80800000 returns to 0x80FF0000, as 128 * 255 / 128 = 255.
      // The test for zero alpha also avoids dividing by zero.
      uint32_t straight = a ? ((a << 24) | ((((p >> 16) & 0xFF) * 255 / a) << 16) | ((((p >> 8) & 0xFF) * 255 / a) << 8) |
                               ((p & 0xFF) * 255 / a))
                            : 0;
      colour->set_pixel(x, y, straight);
      // Only fully transparent pixels are white in the mask; partly transparent ones count as
      // covered and rely on the colour bitmap's alpha.
      mask->set_pixel(x, y, a ? 0xFF000000u : 0xFFFFFFFFu);
    }
  ICONINFO ii{};
  ii.fIcon = TRUE;
  ii.hbmColor = create_bitmap_from_surface(colour);
  ii.hbmMask = create_bitmap_from_surface(mask);
  // The icon takes copies of both surfaces, so the temporary bitmaps are deleted whether or not it
  // succeeds.
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(ii.hbmColor);
  DeleteObject(ii.hbmMask);
  return icon;
}

BOOL ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* info) {
  std::lock_guard lock(mutex());
  auto l = find(himl);
  if (!l || !info || i < 0 || i >= static_cast<int>(l->images.size())) return FALSE;
  Image& img = l->images[i];
  // Built on first request and kept. It stays correct because replacing an image goes through
  // free_image, which clears this handle too.
  if (!img.mask) {
    auto m = Surface::create(l->cx, l->cy);
    for (int y = 0; y < l->cy; ++y)
      for (int x = 0; x < l->cx; ++x) m->set_pixel(x, y, (img.pixels->pixel(x, y) >> 24) ? 0xFF000000u : 0xFFFFFFFFu);
    img.mask = create_bitmap_from_surface(m);
  }
  // Both handles still belong to the list and stop being valid when the image is replaced or
  // removed, or the list is resized or destroyed.
  info->hbmImage = img.bitmap;
  info->hbmMask = img.mask;
  info->Unused1 = info->Unused2 = 0;
  // Each image has a bitmap of its own, so the rectangle starts at 0, 0 for every index instead of
  // at an offset within a strip.
  info->rcImage = RECT{0, 0, l->cx, l->cy};
  return TRUE;
}
