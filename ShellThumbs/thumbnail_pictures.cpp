// Thumbnail bitmaps and icons drawn with GDI from the loaded rows, the badge in the bottom-right
// corner. Nothing is cached: every request draws anew.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi.h"
#include "riff_thumbnail_data.h"

namespace {

// The badge's icon information: its bitmaps are the caller's to delete.
struct BadgeMetrics {
  ICONINFO info{};
  int32_t d = 0;  // the badge is drawn d by d pixels
  bool present = false;
  ~BadgeMetrics() {
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
  }
};

// An icon's hotspot is its centre, so twice it is the icon's size.
void read_badge_metrics(CRiffThumbnailData& data, BadgeMetrics* m) {
  HICON badge = data.badge_icon();
  if (!badge) return;
  if (!GetIconInfo(badge, &m->info)) {
    m->info = ICONINFO{};
    data.set_badge_icon(nullptr);
    return;
  }
  m->d = static_cast<int32_t>(m->info.xHotspot) * 2;
  m->present = true;
}

// The rows copied into a bottom-up 32-bit section, so that the first row shows at the top.
HBITMAP make_source_section(CRiffThumbnailData& data, HDC dc) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = data.width();
  info.bmiHeader.biHeight = data.height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biXPelsPerMeter = 2500;
  info.bmiHeader.biYPelsPerMeter = 2500;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) return section;
  const int32_t stride = data.bytes_per_row();
  auto* out = static_cast<uint8_t*>(bits);
  data.rewind_rows();
  for (int32_t i = 0; i < data.height(); ++i) {
    const uint8_t* row = data.next_row();
    if (!row) break;
    std::memcpy(out + static_cast<size_t>(data.height() - 1 - i) * static_cast<size_t>(stride), row, static_cast<size_t>(stride));
  }
  GdiFlush();
  return section;
}

// The badge's colour over black on a cx by cy scratch bitmap, ORed into the target: where the
// badge is transparent its colour is black and leaves the target as the mask left it.
void paint_badge_colour(HDC target, HDC scratch_like, int32_t cx, int32_t cy, HDC source, const BadgeMetrics& m,
                        int32_t x, int32_t y, int32_t src_w, int32_t src_h) {
  HDC scratch = CreateCompatibleDC(scratch_like);
  HBITMAP scratch_bitmap = CreateCompatibleBitmap(target, cx, cy);
  HGDIOBJ old = SelectObject(scratch, scratch_bitmap);
  RECT all{0, 0, cx, cy};
  FillRect(scratch, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HGDIOBJ old_source = SelectObject(source, m.info.hbmColor);
  SetStretchBltMode(scratch, HALFTONE);
  StretchBlt(scratch, x, y, m.d, m.d, source, 0, 0, src_w, src_h, SRCCOPY);
  SelectObject(source, old_source);
  BitBlt(target, 0, 0, cx, cy, scratch, 0, 0, SRCPAINT);
  SelectObject(scratch, old);
  DeleteObject(scratch_bitmap);
  DeleteDC(scratch);
}

}  // namespace

uint16_t CRiffThumbnailData::badge_size(uint16_t s) const {
  double q = height_ ? proportion() : 1.0;
  if (q > 1.0) q = 1.0 / q;
  const uint16_t c = static_cast<uint16_t>(static_cast<uint16_t>(static_cast<int32_t>(s * q + 0.5)) >> 1);
  return std::min<uint16_t>(static_cast<uint16_t>(s / 4), c);
}

HBITMAP CRiffThumbnailData::make_thumbnail_bitmap(int32_t cx, int32_t cy, bool keep_shape) {
  if (!pixels_) return nullptr;
  const double r = proportion();
  if (!keep_shape) {
    if (r < 1.0)
      cx = static_cast<int32_t>(cx * r + 0.5);
    else
      cy = static_cast<int32_t>(cy / r + 0.5);
  }
  BadgeMetrics badge;
  read_badge_metrics(*this, &badge);

  HDC source = CreateCompatibleDC(nullptr);
  HBITMAP section = make_source_section(*this, source);
  // Without its section the picture would be drawn from nothing: no bitmap rather than a blank one.
  if (!section) {
    DeleteDC(source);
    return nullptr;
  }
  HGDIOBJ old_source = SelectObject(source, section);
  HBITMAP result = CreateCompatibleBitmap(source, cx, cy);
  if (!result) {
    SelectObject(source, old_source);
    DeleteObject(section);
    DeleteDC(source);
    return nullptr;
  }
  HDC target = CreateCompatibleDC(source);
  HGDIOBJ old_target = SelectObject(target, result);

  RECT all{0, 0, cx, cy};
  FillRect(target, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const int32_t mx = (3 * cx) / 100;
  const int32_t my = (3 * cy) / 100;
  SetStretchBltMode(target, HALFTONE);
  StretchBlt(target, mx, my, cx - 2 * mx, cy - 2 * my, source, 0, 0, width_, height_, SRCCOPY);

  if (badge.present) {
    SelectObject(source, badge.info.hbmMask);
    BitBlt(target, cx - badge.d, cy - badge.d, badge.d, badge.d, source, 0, 0, SRCAND);
    if (badge.info.hbmColor)
      paint_badge_colour(target, target, cx, cy, source, badge, cx - badge.d, cy - badge.d, badge.d, badge.d);
  }

  SelectObject(source, old_source);
  SelectObject(target, old_target);
  DeleteObject(section);
  DeleteDC(source);
  DeleteDC(target);
  return result;
}

HICON CRiffThumbnailData::make_thumbnail_icon(uint16_t s) {
  if (!pixels_ || s == 0) return nullptr;
  const double r = proportion();
  RECT full{0, 0, s, s};
  RECT image = full;
  if (r > 1.0) {
    const double e = s / r;
    image.top = static_cast<LONG>((s - e) * 0.5 + 0.5);
    image.bottom = static_cast<LONG>(image.top + 0.5 + e);
  } else {
    const double e = s * r;
    image.left = static_cast<LONG>((s - e) * 0.5 + 0.5);
    image.right = static_cast<LONG>(image.left + 0.5 + e);
  }
  BadgeMetrics badge;
  read_badge_metrics(*this, &badge);
  const int32_t p = s - badge.d;

  // The mask: monochrome rows of whole 16-bit words.
  const int32_t mask_row = ((s + 7) / 8 + 1) / 2 * 2;
  std::vector<uint8_t> bit_block(static_cast<size_t>(mask_row) * s);
  BITMAP mask_desc{};
  mask_desc.bmWidth = s;
  mask_desc.bmHeight = s;
  mask_desc.bmWidthBytes = mask_row;
  mask_desc.bmPlanes = 1;
  mask_desc.bmBitsPixel = 1;
  mask_desc.bmBits = bit_block.data();
  HBITMAP mask = CreateBitmapIndirect(&mask_desc);
  HDC mask_dc = CreateCompatibleDC(nullptr);
  // A colour bitmap in the screen's format: 32 bits per pixel.
  HBITMAP colour = CreateBitmap(s, s, 1, 32, nullptr);
  HDC colour_dc = CreateCompatibleDC(nullptr);
  HDC source = CreateCompatibleDC(nullptr);
  HBITMAP section = make_source_section(*this, source);
  HICON icon = nullptr;
  if (mask && colour && section) {
    HGDIOBJ old_mask = SelectObject(mask_dc, mask);
    FillRect(mask_dc, &full, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (badge.present && badge.info.hbmMask) {
      BITMAP bm{};
      GetObjectW(badge.info.hbmMask, sizeof bm, &bm);
      HGDIOBJ old_source = SelectObject(source, badge.info.hbmMask);
      StretchBlt(mask_dc, p, p, badge.d, badge.d, source, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
      SelectObject(source, old_source);
    }
    // The image is filled last, so the badge's own transparency never shows through it.
    FillRect(mask_dc, &image, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(mask_dc, old_mask);

    HGDIOBJ old_colour = SelectObject(colour_dc, colour);
    FillRect(colour_dc, &full, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HGDIOBJ old_source = SelectObject(source, section);
    SetStretchBltMode(colour_dc, HALFTONE);
    StretchBlt(colour_dc, image.left, image.top, image.right - image.left, image.bottom - image.top, source, 0, 0,
               width_, height_, SRCCOPY);
    FrameRect(colour_dc, &image, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (badge.present && badge.info.hbmColor) {
      BITMAP bm{};
      GetObjectW(badge.info.hbmColor, sizeof bm, &bm);
      SelectObject(source, badge.info.hbmMask);
      StretchBlt(colour_dc, p, p, badge.d, badge.d, source, 0, 0, bm.bmWidth, bm.bmHeight, SRCAND);
      paint_badge_colour(colour_dc, colour_dc, s, s, source, badge, p, p, bm.bmWidth, bm.bmHeight);
    }
    SelectObject(source, old_source);
    SelectObject(colour_dc, old_colour);

    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask;
    info.hbmColor = colour;
    icon = CreateIconIndirect(&info);
  }
  if (mask) DeleteObject(mask);
  if (colour) DeleteObject(colour);
  if (section) DeleteObject(section);
  DeleteDC(mask_dc);
  DeleteDC(colour_dc);
  DeleteDC(source);
  return icon;
}
