// Bitmaps, device-independent bitmaps, blits and icons.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "gdi.h"
#include "gdi_objects.h"
#include "icons.h"
#include "surface_dc.h"
#include "win32_error.h"

using namespace plat;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Bitmaps above this many pixels are refused rather than risking an out-of-memory end.
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 28;

// A raster operation code is a truth table: bit number 4 * pattern + 2 * source + dest holds the
// result. The source matters if the entries with source 1 differ from those with source 0. For
// 0xCC that compares 0x33 with 0, so it does; for 0xF0 both sides are 0x30, so it does not.
bool rop_uses_source(uint8_t code) { return ((code >> 2) & 0x33) != (code & 0x33); }
// Compares the upper four entries, pattern 1, with the lower four: 0xF0 gives 0x0F against 0.
bool rop_uses_pattern(uint8_t code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }
// Compares odd entries, destination 1, with even ones: 0x55 gives 0 against 0x55, while 0xCC gives
// 0x44 on both sides and ignores the destination.
bool rop_uses_dest(uint8_t code) { return ((code >> 1) & 0x55) != (code & 0x55); }

// Bytes per DIB row, padded to a multiple of four: 3 pixels at 24 bits are 72 bits, or 9 bytes,
// and take 12.
int dib_stride(int width, int bpp) { return ((width * bpp + 31) / 32) * 4; }

// Where source pixels come from and how they turn into destination colours.
struct BlitSource {
  // Borrowed, not owned: the surface has to stay alive until the blit returns.
  const Surface* surface = nullptr;
  RECT bounds{0, 0, 0, 0};  // readable part, surface coordinates
  bool mono = false;
  COLORREF bk_color = RGB(255, 255, 255);  // the source DC's: its pixels become white in mono
};

// Per-axis contributions of source pixels to one destination pixel (box filter).
struct Tap {
  int index;
  double weight;
};

// Lists, for each destination pixel, the source pixels it covers and how much of each. Shrinking 3
// to 2 gives a scale of 1.5: the first pixel takes source 0 fully and half of source 1, the second
// the other half and source 2. Weights add up to the scale, not to 1, so the user must divide by
// their sum. dst_count must not be zero.
void box_taps(int dst_count, int src_start, int src_count, bool flip, std::vector<std::vector<Tap>>* out) {
  out->assign(static_cast<size_t>(dst_count), {});
  double scale = static_cast<double>(src_count) / dst_count;
  for (int i = 0; i < dst_count; ++i) {
    double a = i * scale, b = (i + 1) * scale;
    for (int k = static_cast<int>(std::floor(a)); k < b; ++k) {
      double w = std::min<double>(b, k + 1) - std::max<double>(a, k);
      // Drops slivers left by floating-point error, which could otherwise name a pixel beyond the
      // last one.
      if (w <= 1e-9) continue;
      int src = flip ? src_start + src_count - 1 - k : src_start + k;
      (*out)[static_cast<size_t>(i)].push_back({src, w});
    }
  }
}

// Samples at the centre of the destination pixel, in whole numbers: shrinking 4 to 2 picks source
// 1 and 3, and enlarging 2 to 4 picks 0, 0, 1, 1. The 64-bit product keeps large extents from
// overflowing.
int nearest(int i, int dst_count, int src_start, int src_count, bool flip) {
  int k = static_cast<int>((static_cast<int64_t>(2 * i + 1) * src_count) / (2 * static_cast<int64_t>(dst_count)));
  return flip ? src_start + src_count - 1 - k : src_start + k;
}

// The core of every blit: (dx, dy, dw, dh) logical destination, (sx, sy, sw, sh) in source
// surface coordinates; negative extents mirror.
BOOL blit(DcObject& dst, int dx, int dy, int dw, int dh, const BlitSource* src, int sx, int sy,
          int sw, int sh, DWORD rop, int stretch_mode) {
  // The truth table sits in bits 16 to 23 of the operation: SRCCOPY, 0x00CC0020, gives 0xCC.
  uint8_t code = static_cast<uint8_t>(rop >> 16);
  bool flip_x = false, flip_y = false;
  // A negative extent runs from the given pixel leftwards or upwards, that pixel included.
  auto unmirror = [](int& at, int& extent, bool& flip) {
    // For example, position 10 with extent -3 becomes position 8 with extent 3, covering 8, 9 and
    // 10. The flag is toggled, not set, so mirroring both source and destination on one axis
    // cancels out.
    if (extent >= 0) return;
    at += extent + 1;
    extent = -extent;
    flip = !flip;
  };
  unmirror(dx, dw, flip_x);
  unmirror(dy, dh, flip_y);
  unmirror(sx, sw, flip_x);
  unmirror(sy, sh, flip_y);
  if (dw == 0 || dh == 0) return TRUE;
  // Only an operation that reads the source needs one; fills and inversions work with a null src.
  bool uses_source = rop_uses_source(code);
  if (uses_source && (!src || !src->surface)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (uses_source && (sw == 0 || sh == 0)) return TRUE;
  auto target = dst.target();
  if (!target) return FALSE;
  bool dst_mono = dst.monochrome_target();

  // Device rectangle of the destination, cut to what may change.
  RECT drect{dx + dst.origin.x, dy + dst.origin.y, dx + dst.origin.x + dw, dy + dst.origin.y + dh};
  Region area = Region(drect).intersect(dst.device_clip());
  if (area.empty()) return TRUE;
  RECT box = area.bounds();
  // Records the box that may change: the first draw sets it and later ones enlarge it. It is in
  // surface coordinates and already clipped.
  if (dst.tracked_draws++ == 0) dst.drawn = box;
  else UnionRect(&dst.drawn, &dst.drawn, &box);

  // The pattern is a single colour for the whole area. A null brush draws nothing, which still
  // counts as success.
  uint32_t pattern = 0;
  if (rop_uses_pattern(code)) {
    BrushObject* b = dst.brush();
    if (!b || b->null) return TRUE;
    pattern = pixel_from_color(b->current_color()) & 0xFFFFFF;
  }

  // Translates between monochrome and colour. Going to monochrome, pixels equal to the source DC's
  // background colour turn white and all others black; surfaces of the same kind exchange pixels
  // unchanged. It may be called only when the operation uses a source.
  auto convert = [&](uint32_t p) -> uint32_t {
    if (src->mono && !dst_mono)  // white bits take the background colour, black the text colour
      return (p & 0xFFFFFF) ? pixel_from_color(dst.state.bk_color) : pixel_from_color(dst.state.text_color);
    if (!src->mono && dst_mono)
      return (p & 0xFFFFFF) == (pixel_from_color(src->bk_color) & 0xFFFFFF) ? 0xFFFFFFFFu : 0xFF000000u;
    return p;
  };
  auto inside = [&](int x, int y) {
    return x >= src->bounds.left && x < src->bounds.right && y >= src->bounds.top && y < src->bounds.bottom;
  };

  // A plain copy between two colour surfaces at the same size: the rows go across as they are
  // (a surface copied onto itself takes the general path, which reads everything first).
  if (uses_source && code == 0xCC && sw == dw && sh == dh && !flip_x && !flip_y && !src->mono && !dst_mono &&
      src->surface != target.get()) {
    for (const RECT& r : area.rects()) {
      // Trims the columns that have no source pixel: with sx = -2 and bounds starting at 0, the
      // first two destination columns are skipped and keep their contents. Rows are tested the
      // same way below.
      const int x0 = std::max<int>(r.left, drect.left + (src->bounds.left - sx));
      const int x1 = std::min<int>(r.right, drect.left + (src->bounds.right - sx));
      if (x1 <= x0) continue;
      for (int y = r.top; y < r.bottom; ++y) {
        const int syy = sy + (y - drect.top);
        if (syy < src->bounds.top || syy >= src->bounds.bottom) continue;
        std::memcpy(target->row(y) + x0, src->surface->row(syy) + sx + (x0 - drect.left),
                    static_cast<size_t>(x1 - x0) * sizeof(uint32_t));
      }
    }
    return TRUE;
  }

  // The buffers cover only the clipped box, so a huge stretch seen through a small clip needs
  // little memory.
  int bw = box.right - box.left, bh = box.bottom - box.top;
  // Source pixels are gathered in full before any destination pixel is written, which makes
  // overlapping copies within one surface come out right.
  std::vector<uint32_t> samples;
  // Marks the destination pixels for which a source pixel was found. The others are left untouched
  // at the end, as 0 in samples could also be a real value.
  std::vector<uint8_t> valid;
  if (uses_source) {
    samples.assign(static_cast<size_t>(bw) * bh, 0);
    valid.assign(static_cast<size_t>(bw) * bh, 0);
    bool same_size = sw == dw && sh == dh;
    bool shrinking = sw > dw || sh > dh;
    // The two monochrome-minded modes keep black (AND) or white (OR) lines of a shrunken
    // image instead of dropping them.
    bool combine_bits = shrinking && (stretch_mode == BLACKONWHITE || stretch_mode == WHITEONBLACK);
    if (combine_bits) {
      // Taps are indexed from the destination rectangle's own corner, not the clipped box, so
      // clipping does not shift the picture.
      std::vector<std::vector<Tap>> tx, ty;
      box_taps(dw, sx, sw, flip_x, &tx);
      box_taps(dh, sy, sh, flip_y, &ty);
      bool and_mode = stretch_mode == BLACKONWHITE;
      for (int y = box.top; y < box.bottom; ++y) {
        const auto& rows = ty[static_cast<size_t>(y - drect.top)];
        for (int x = box.left; x < box.right; ++x) {
          const auto& cols = tx[static_cast<size_t>(x - drect.left)];
          // Starts from the neutral value of the operation: all ones for AND, zero for OR. One
          // black pixel among white ones therefore makes an AND result black, however small its
          // weight.
          uint32_t acc = and_mode ? 0xFFFFFFFFu : 0;
          bool any = false;
          for (const Tap& r : rows)
            for (const Tap& c : cols) {
              if (!inside(c.index, r.index)) continue;
              uint32_t p = convert(src->surface->row(r.index)[c.index]);
              acc = and_mode ? (acc & p) : (acc | p);
              any = true;
            }
          if (!any) continue;
          size_t k = static_cast<size_t>(y - box.top) * bw + (x - box.left);
          samples[k] = acc;
          valid[k] = 1;
        }
      }
    } else if (same_size || stretch_mode != HALFTONE) {
      // Takes one source pixel for each destination pixel. At equal size the index is exact,
      // mirrored if asked, and the stretch mode has no influence, not even HALFTONE.
      for (int y = box.top; y < box.bottom; ++y) {
        int i = y - drect.top;
        int syy = same_size ? (flip_y ? sy + sh - 1 - i : sy + i) : nearest(i, dh, sy, sh, flip_y);
        for (int x = box.left; x < box.right; ++x) {
          int j = x - drect.left;
          int sxx = same_size ? (flip_x ? sx + sw - 1 - j : sx + j) : nearest(j, dw, sx, sw, flip_x);
          if (!inside(sxx, syy)) continue;
          size_t k = static_cast<size_t>(y - box.top) * bw + (x - box.left);
          samples[k] = convert(src->surface->row(syy)[sxx]);
          valid[k] = 1;
        }
      }
    } else {
      // HALFTONE averages the covered source pixels by area, channel by channel.
      std::vector<std::vector<Tap>> tx, ty;
      box_taps(dw, sx, sw, flip_x, &tx);
      box_taps(dh, sy, sh, flip_y, &ty);
      for (int y = box.top; y < box.bottom; ++y) {
        const auto& rows = ty[static_cast<size_t>(y - drect.top)];
        for (int x = box.left; x < box.right; ++x) {
          const auto& cols = tx[static_cast<size_t>(x - drect.left)];
          double acc[4] = {0, 0, 0, 0};
          double total = 0;
          for (const Tap& r : rows) {
            for (const Tap& c : cols) {
              if (!inside(c.index, r.index)) continue;
              double w = r.weight * c.weight;
              uint32_t p = convert(src->surface->row(r.index)[c.index]);
              for (int ch = 0; ch < 4; ++ch) acc[ch] += w * ((p >> (8 * ch)) & 0xFF);
              // Sums only the taps that were inside the source, so at its edge the average is
              // taken over the pixels really read and does not darken towards black.
              total += w;
            }
          }
          if (total <= 0) continue;
          uint32_t out = 0;
          // Adding 0.5 rounds to nearest: equal parts of 0 and 255 give 127.5 and end as 128.
          for (int ch = 0; ch < 4; ++ch)
            out |= static_cast<uint32_t>(std::clamp(static_cast<int>(acc[ch] / total + 0.5), 0, 255)) << (8 * ch);
          size_t k = static_cast<size_t>(y - box.top) * bw + (x - box.left);
          samples[k] = out;
          valid[k] = 1;
        }
      }
    }
  }

  bool uses_dest = rop_uses_dest(code);
  // Combines and writes pixel by pixel, limited to the clip's rectangles rather than their
  // bounding box.
  for (const RECT& r : area.rects()) {
    for (int y = r.top; y < r.bottom; ++y) {
      uint32_t* row = target->row(y);
      for (int x = r.left; x < r.right; ++x) {
        uint32_t s = 0;
        if (uses_source) {
          size_t k = static_cast<size_t>(y - box.top) * bw + (x - box.left);
          if (!valid[k]) continue;
          s = samples[k];
        }
        uint32_t d = row[x];
        // The operation works on the three colour bytes alone; the top byte is chosen separately
        // below.
        uint32_t rgb = apply_rop3(code, pattern, s & 0xFFFFFF, d & 0xFFFFFF);
        // A plain copy carries the source's alpha; results that ignore the destination are
        // opaque; mixes keep the destination's alpha, so that inverting twice restores it.
        uint32_t alpha = code == 0xCC ? (s & 0xFF000000u)
                                      : (uses_dest ? (d & 0xFF000000u) : 0xFF000000u);
        uint32_t v = alpha | rgb;
        row[x] = dst_mono ? to_monochrome(v | 0xFF000000u) : v;
      }
    }
  }
  return TRUE;
}

// Describes a DC as a blit source and returns its origin, which the caller must add to its source
// coordinates. It sets no error code on failure; that is left to the caller.
bool source_from_dc(HDC hdc, BlitSource* out, POINT* origin) {
  auto dc = find_dc(hdc);
  if (!dc) return false;
  // Needed before reading: a DIB section below 32 bits keeps the bytes handed to the program apart
  // from the surface, so the surface may be behind.
  if (dc->memory && dc->bitmap()) dc->bitmap()->pull();
  auto s = dc->target();
  if (!s) return false;
  out->surface = s.get();
  out->bounds = RECT{0, 0, s->width(), s->height()};
  out->mono = dc->monochrome_target();
  out->bk_color = dc->state.bk_color;
  *origin = dc->origin;
  return true;
}

// A DIB's pixels as a top-down 32-bit surface; the high byte of 32-bit pixels is ignored.
struct DecodedDib {
  std::shared_ptr<Surface> surface;
  bool bottom_up = false;
  RECT valid{0, 0, 0, 0};  // rows the caller supplied
};

// Unpacks the supplied scan lines into a surface of the image's full height. Only uncompressed RGB
// with one plane is accepted. Failure returns false without an error code, which the callers set
// themselves.
bool decode_dib(const BITMAPINFO* info, const void* bits, UINT usage, UINT start_scan,
                UINT scan_lines, DecodedDib* out) {
  if (!info || !bits || usage != DIB_RGB_COLORS) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  int bpp = h.biBitCount;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) return false;
  if (h.biCompression != BI_RGB) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  int width = h.biWidth;
  int height = std::abs(h.biHeight);
  // Checked in 64 bits before anything is allocated, as the product of two int extents can
  // overflow an int.
  if (static_cast<int64_t>(width) * height > kMaxBitmapPixels) return false;
  out->bottom_up = h.biHeight > 0;
  out->surface = Surface::create(width, height);
  int stride = dib_stride(width, bpp);
  // Palette size for 1, 4 and 8 bits: the header's count, or the full 2, 16 or 256 when that is 0.
  // Deeper formats have none, and an index past the table reads as black.
  int colors = bpp <= 8 ? (h.biClrUsed ? static_cast<int>(h.biClrUsed) : 1 << bpp) : 0;
  auto color_of = [&](int index) -> uint32_t {
    if (index >= colors) return 0xFF000000u;
    const RGBQUAD& q = info->bmiColors[index];
    return 0xFF000000u | (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue;
  };
  // Both ends are cut to the image height, so a start beyond the image gives an empty range.
  int first = static_cast<int>(std::min<UINT>(start_scan, static_cast<UINT>(height)));
  int last = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(start_scan) + scan_lines, height));
  const uint8_t* base = static_cast<const uint8_t*>(bits);
  for (int scan = first; scan < last; ++scan) {
    // The buffer starts with the first supplied scan, not with scan 0 of the image, hence the
    // offset from first.
    const uint8_t* src = base + static_cast<ptrdiff_t>(scan - first) * stride;
    // Scan 0 of a bottom-up image is its lowest row: with height 10 it lands in row 9.
    int y = out->bottom_up ? height - 1 - scan : scan;
    uint32_t* dst = out->surface->row(y);
    if (bpp == 32) {
      // Memory order B, G, R, x is the surface's own: the row comes across with its top byte set.
      std::memcpy(dst, src, static_cast<size_t>(width) * sizeof(uint32_t));
      for (int x = 0; x < width; ++x) dst[x] |= 0xFF000000u;
      continue;
    }
    for (int x = 0; x < width; ++x) {
      switch (bpp) {
        // The leftmost pixel is in the highest bit of the byte, and for 4 bits in the upper half.
        case 1: dst[x] = color_of((src[x >> 3] >> (7 - (x & 7))) & 1); break;
        case 4: dst[x] = color_of((src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF); break;
        case 8: dst[x] = color_of(src[x]); break;
        case 16: {
          // Five bits per channel, widened by repeating the upper bits at the bottom, so that 31
          // becomes 248 | 7 = 255 and 0 stays 0.
          unsigned v = src[2 * x] | (src[2 * x + 1] << 8);
          unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
          dst[x] = 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) |
                   ((b << 3) | (b >> 2));
          break;
        }
        case 24: dst[x] = 0xFF000000u | (src[3 * x + 2] << 16) | (src[3 * x + 1] << 8) | src[3 * x]; break;
        case 32: dst[x] = 0xFF000000u | (src[4 * x + 2] << 16) | (src[4 * x + 1] << 8) | src[4 * x]; break;
      }
    }
  }
  // Lets blit skip rows that were never supplied. With height 10 and scans 2 to 4 of a bottom-up
  // image, rows 5, 6 and 7 are valid, which is the range 5 to 8 with its end excluded.
  if (out->bottom_up)
    out->valid = RECT{0, height - last, width, height - first};
  else
    out->valid = RECT{0, first, width, last};
  return true;
}

// Shared by the creating functions, which handle a zero width or height themselves. On failure it
// sets the error code and returns null. Only monochrome bitmaps are filled here, with black;
// colour ones are left for the caller to fill.
std::shared_ptr<BitmapObject> new_bitmap(int width, int height, int bpp) {
  if (width < 0 || height < 0 || static_cast<int64_t>(width) * height > kMaxBitmapPixels) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  try {
    auto b = std::make_shared<BitmapObject>();
    b->surface = Surface::create(width, height);
    b->bits_per_pixel = bpp;
    if (bpp == 1) b->surface->fill(0xFF000000u);
    return b;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

}  // namespace

// --- Bitmaps ---

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // An empty size does not fail but gives the shared default bitmap.
  if (width == 0 || height == 0) return to_handle<HBITMAP>(default_bitmap()->handle);
  // A memory DC is compatible with the bitmap it holds: monochrome while it has its default one.
  int bpp = dc->monochrome_target() ? 1 : 32;
  auto b = new_bitmap(width, height, bpp);
  if (!b) return nullptr;
  // Starts as opaque black; new_bitmap has already done so for monochrome.
  if (bpp == 32) b->surface->fill(0xFF000000u);
  return to_handle<HBITMAP>(insert_object(b));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
  BITMAP bm{};
  bm.bmWidth = width;
  bm.bmHeight = height;
  bm.bmPlanes = static_cast<WORD>(planes);
  bm.bmBitsPixel = static_cast<WORD>(bits_per_pixel);
  // Rows of a plain bitmap are padded to two bytes, not four as in a DIB: 17 pixels at 1 bit take
  // 4 bytes, 9 pixels take 2.
  bm.bmWidthBytes = ((width * static_cast<int>(bits_per_pixel) + 15) / 16) * 2;
  bm.bmBits = const_cast<void*>(bits);
  return CreateBitmapIndirect(&bm);
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  if (!bm || bm->bmPlanes != 1 ||
      (bm->bmBitsPixel != 1 && bm->bmBitsPixel != 24 && bm->bmBitsPixel != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(gdi_mutex());
  if (bm->bmWidth == 0 || bm->bmHeight == 0) return to_handle<HBITMAP>(default_bitmap()->handle);
  int bpp = bm->bmBitsPixel;
  // 24-bit input is kept as a 32-bit surface, so two depths remain.
  auto b = new_bitmap(bm->bmWidth, bm->bmHeight, bpp == 1 ? 1 : 32);
  if (!b) return nullptr;
  // A row may be longer than needed but not shorter, as the loop below would then read into the
  // next row and past the end of the last.
  int min_stride = ((bm->bmWidth * bpp + 15) / 16) * 2;
  if (bm->bmBits && bm->bmWidthBytes < min_stride) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (bm->bmBits) {
    const uint8_t* base = static_cast<const uint8_t*>(bm->bmBits);
    for (int y = 0; y < bm->bmHeight; ++y) {
      const uint8_t* src = base + static_cast<ptrdiff_t>(y) * bm->bmWidthBytes;
      uint32_t* dst = b->surface->row(y);
      for (int x = 0; x < bm->bmWidth; ++x) {
        // A set bit becomes white and a clear one black. 24-bit pixels get an opaque top byte,
        // while 32-bit pixels are copied with the top byte they came with.
        if (bpp == 1)
          dst[x] = ((src[x >> 3] >> (7 - (x & 7))) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
        else if (bpp == 24)
          dst[x] = 0xFF000000u | (src[3 * x + 2] << 16) | (src[3 * x + 1] << 8) | src[3 * x];
        else
          std::memcpy(&dst[x], src + 4 * x, 4);
      }
    }
  } else if (bpp != 1) {
    b->surface->fill(0xFF000000u);
  }
  return to_handle<HBITMAP>(insert_object(b));
}

// Creates a bitmap whose pixel memory the program can write directly. At 32 bits the surface lies
// on that very memory; at other depths it is a converted copy, marked as shadowed and refreshed
// through pull.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits,
                         HANDLE section, DWORD offset) {
  (void)offset;
  // Cleared first, so each failure below leaves the caller with a null pointer.
  if (bits) *bits = nullptr;
  if (section) {  // file-mapping sections are not offered
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  Lock lock(gdi_mutex());
  // A null DC is allowed; only a handle that names no DC is refused.
  if (hdc && !find_dc(hdc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!info || usage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& h = info->bmiHeader;
  int bpp = h.biBitCount;
  int width = h.biWidth;
  int height = std::abs(h.biHeight);
  // Accepts the depths decode_dib does, apart from 16 bits.
  if (width <= 0 || height == 0 || h.biPlanes != 1 || h.biCompression != BI_RGB ||
      (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) ||
      static_cast<int64_t>(width) * height > kMaxBitmapPixels) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  try {
    auto b = std::make_shared<BitmapObject>();
    b->dib = true;
    b->dib_header = h;
    b->dib_header.biSize = sizeof(BITMAPINFOHEADER);
    b->bits_per_pixel = bpp;
    int stride = dib_stride(width, bpp);
    b->dib_header.biSizeImage = static_cast<DWORD>(stride) * height;
    // Zeroed, so a new section starts with all bits clear.
    b->dib_storage.assign(static_cast<size_t>(stride) * height, 0);
    if (bpp == 32) {
      // For a bottom-up section the surface starts at the last row in memory and steps backwards,
      // so row 0 is the top of the picture for both orientations.
      auto* pixels = reinterpret_cast<uint32_t*>(b->dib_storage.data());
      // A bottom-up section is the same memory read with a negative stride.
      b->surface = h.biHeight < 0
                       ? Surface::wrap(pixels, width, height, width)
                       : Surface::wrap(pixels + static_cast<ptrdiff_t>(height - 1) * width, width,
                                       height, -width);
    } else {
      int colors = bpp <= 8 ? (h.biClrUsed ? static_cast<int>(h.biClrUsed) : 1 << bpp) : 0;
      b->dib_colors.assign(info->bmiColors, info->bmiColors + colors);
      b->surface = Surface::create(width, height);
      b->shadowed = true;
      b->pull();
    }
    // Points into the object's own storage. The vector must not be resized while the bitmap lives,
    // or both this pointer and a wrapped surface would dangle.
    if (bits) *bits = b->dib_storage.data();
    return to_handle<HBITMAP>(insert_object(b));
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

// Returns the size last stored by SetBitmapDimensionEx, which has nothing to do with the size in
// pixels.
BOOL GetBitmapDimensionEx(HBITMAP bmp, LPSIZE size) {
  Lock lock(gdi_mutex());
  auto b = find_as<BitmapObject>(bmp, GdiKind::Bitmap);
  if (!b || !size) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *size = b->dimension;
  return TRUE;
}

BOOL SetBitmapDimensionEx(HBITMAP bmp, int width, int height, LPSIZE old) {
  Lock lock(gdi_mutex());
  auto b = find_as<BitmapObject>(bmp, GdiKind::Bitmap);
  // Stock bitmaps are shared, so their stored size cannot be changed.
  if (!b || b->stock) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (old) *old = b->dimension;
  b->dimension = SIZE{width, height};
  return TRUE;
}

// --- Blits ---

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop) {
  Lock lock(gdi_mutex());
  auto d = find_dc(dst);
  if (!d) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  BlitSource source;
  POINT origin{0, 0};
  // A null source is passed on, and blit rejects it only if the operation reads one. A non-null
  // handle that names no usable DC fails here even when the operation would ignore it.
  bool have_source = src && source_from_dc(src, &source, &origin);
  if (src && !have_source) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  DrawScope scope(*d, DrawScope::Noted::kByBlit);
  // Source coordinates are shifted by that DC's origin here, because blit expects them in surface
  // terms; it adds the destination's origin itself.
  return blit(*d, x, y, w, h, have_source ? &source : nullptr, sx + origin.x, sy + origin.y, sw,
              sh, rop, d->state.stretch_mode);
}

// With equal extents on both sides the stretch mode never comes into play.
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  return StretchBlt(dst, x, y, w, h, src, sx, sy, w, h, rop);
}

int StretchDIBits(HDC hdc, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  Lock lock(gdi_mutex());
  auto d = find_dc(hdc);
  if (!d) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  DecodedDib dib;
  // Asks for all the image's scan lines. The null test only guards the height lookup; decode_dib
  // then rejects a null info.
  if (!decode_dib(info, bits, usage, 0, static_cast<UINT>(std::abs(info ? info->bmiHeader.biHeight : 0)), &dib)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Blit counts rows from the top, so the rectangle is converted: in a bottom-up image of height
  // 10, sy = 0 with sh = 4 starts at row 6 and covers the lowest four rows.
  int height = dib.surface->height();
  // A bottom-up image measures the source rectangle from its lower-left corner.
  int top = dib.bottom_up ? height - sy - sh : sy;
  BlitSource source{dib.surface.get(), dib.valid, false, RGB(255, 255, 255)};
  DrawScope scope(*d, DrawScope::Noted::kByBlit);
  if (!blit(*d, x, y, w, h, &source, sx, top, sw, sh, rop, d->state.stretch_mode)) return 0;
  // Success returns the image's number of scan lines, not the height drawn, and does so even when
  // everything was clipped away.
  return height;
}

// Draws at original size from an image that may be delivered in bands. Each call passes the same
// rectangle with other scan lines; rows outside the supplied band are invalid in the source and
// leave the destination as it is.
int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD w, DWORD h, int sx, int sy, UINT start_scan,
                      UINT scan_lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  Lock lock(gdi_mutex());
  auto d = find_dc(hdc);
  if (!d) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  DecodedDib dib;
  if (!decode_dib(info, bits, usage, start_scan, scan_lines, &dib)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int height = dib.surface->height();
  int ww = static_cast<int>(w), hh = static_cast<int>(h);
  int top = dib.bottom_up ? height - sy - hh : sy;
  BlitSource source{dib.surface.get(), dib.valid, false, RGB(255, 255, 255)};
  DrawScope scope(*d, DrawScope::Noted::kByBlit);
  if (!blit(*d, x, y, ww, hh, &source, sx, top, ww, hh, SRCCOPY, COLORONCOLOR)) return 0;
  // Counts the scans really used: with height 10, start 8 and 5 offered, the result is min(5, 10 -
  // 8) = 2.
  return static_cast<int>(std::min<int64_t>(scan_lines, height - std::min<int64_t>(start_scan, height)));
}

int GetDIBits(HDC hdc, HBITMAP bmp, UINT start_scan, UINT scan_lines, void* bits,
              BITMAPINFO* info, UINT usage) {
  Lock lock(gdi_mutex());
  auto b = find_as<BitmapObject>(bmp, GdiKind::Bitmap);
  if (!find_dc(hdc) || !b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (!info || usage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Brings in what the program may have written to a section's memory before the surface is read.
  b->pull();
  const Surface& s = *b->surface;
  BITMAPINFOHEADER& h = info->bmiHeader;
  // First of three uses: a null buffer and a bit count of 0 ask for the format only, and the
  // header is filled in.
  if (!bits && h.biBitCount == 0) {
    // Describe the bitmap in its own format.
    h.biWidth = s.width();
    h.biHeight = s.height();
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(b->dib ? b->dib_header.biBitCount : b->bits_per_pixel);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(dib_stride(s.width(), h.biBitCount)) * s.height();
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    return s.height();
  }
  int bpp = h.biBitCount;
  if ((bpp != 1 && bpp != 24 && bpp != 32) || h.biCompression != BI_RGB || h.biWidth <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int width = h.biWidth;
  // A height of 0 stands for the bitmap's own height and counts as bottom-up.
  int height = std::abs(h.biHeight) ? std::abs(h.biHeight) : s.height();
  int stride = dib_stride(width, bpp);
  h.biSizeImage = static_cast<DWORD>(stride) * height;
  if (bpp == 1) {
    // The caller's structure must have room for two palette entries when it asks for 1 bit.
    info->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
    info->bmiColors[1] = RGBQUAD{255, 255, 255, 0};
  }
  // Second use: without a buffer the header now holds the image size, and the caller can allocate
  // before asking again.
  if (!bits) return height;
  bool top_down = h.biHeight < 0;
  int first = static_cast<int>(std::min<UINT>(start_scan, static_cast<UINT>(height)));
  int last = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(start_scan) + scan_lines, height));
  uint8_t* base = static_cast<uint8_t*>(bits);
  for (int scan = first; scan < last; ++scan) {
    uint8_t* dst = base + static_cast<ptrdiff_t>(scan - first) * stride;
    // Clears the row first, which also covers padding, columns and rows beyond the bitmap, and the
    // 1-bit case, where only white pixels set a bit.
    std::memset(dst, 0, static_cast<size_t>(stride));
    int y = top_down ? scan : height - 1 - scan;
    if (y >= s.height()) continue;
    const uint32_t* src = s.row(y);
    for (int x = 0; x < width && x < s.width(); ++x) {
      uint32_t p = src[x];
      if (bpp == 32) {
        std::memcpy(dst + 4 * x, &p, 4);
      } else if (bpp == 24) {
        dst[3 * x] = p & 0xFF;
        dst[3 * x + 1] = (p >> 8) & 0xFF;
        dst[3 * x + 2] = (p >> 16) & 0xFF;
      } else if ((to_monochrome(p) & 0xFFFFFF) != 0) {
        dst[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
      }
    }
  }
  // Number of scans written; 0 when the start lies past the image.
  return last - first;
}

BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend) {
  Lock lock(gdi_mutex());
  auto d = find_dc(dst);
  BlitSource source;
  POINT origin{0, 0};
  if (!d || !src || !source_from_dc(src, &source, &origin)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Unlike a stretch, blending does not mirror, so negative extents are errors.
  if (w < 0 || h < 0 || sw < 0 || sh < 0 || blend.BlendOp != AC_SRC_OVER) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  sx += origin.x;
  sy += origin.y;
  if (sx < 0 || sy < 0 || sx + sw > source.bounds.right || sy + sh > source.bounds.bottom) {
    SetLastError(ERROR_INVALID_PARAMETER);  // the source rectangle must lie inside the source
    return FALSE;
  }
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return TRUE;
  DrawScope scope(*d);
  auto target = d->target();
  if (!target) return FALSE;
  RECT drect{x + d->origin.x, y + d->origin.y, x + d->origin.x + w, y + d->origin.y + h};
  Region area = Region(drect).intersect(d->device_clip());
  unsigned sca = blend.SourceConstantAlpha;
  bool per_pixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
  for (const RECT& r : area.rects()) {
    for (int py = r.top; py < r.bottom; ++py) {
      // Scales by picking the nearest pixel, whatever stretch mode the DC has.
      int syy = nearest(py - drect.top, h, sy, sh, false);
      uint32_t* row = target->row(py);
      const uint32_t* srow = source.surface->row(syy);
      for (int px = r.left; px < r.right; ++px) {
        uint32_t s = srow[nearest(px - drect.left, w, sx, sw, false)];
        uint32_t dp = row[px];
        // Premultiplied source: out = src * sca + dst * (1 - src_alpha * sca).
        unsigned sa = per_pixel ? ((s >> 24) * sca + 127) / 255 : sca;
        // With source colour 64, source alpha 128 and constant 255, sa is 128; over a destination
        // of 200 the channel becomes 64 + 200 * 127 / 255 = 164. Adding 127 before dividing by 255
        // rounds to nearest.
        uint32_t out = 0;
        for (int ch = 0; ch < 4; ++ch) {
          unsigned sc = (s >> (8 * ch)) & 0xFF;
          unsigned dc = (dp >> (8 * ch)) & 0xFF;
          // Without per-pixel alpha the source counts as opaque, whatever its top byte says, so
          // blending onto an opaque destination stays opaque.
          if (!per_pixel && ch == 3) sc = 0xFF;
          unsigned v = (sc * sca + 127) / 255 + (dc * (255 - sa) + 127) / 255;
          // A source colour larger than its alpha can push the sum past 255; the limit keeps it
          // from spilling into the next channel.
          out |= std::min(v, 255u) << (8 * ch);
        }
        row[px] = out;
      }
    }
  }
  return TRUE;
}
