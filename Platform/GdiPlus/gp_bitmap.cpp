// Bitmaps: creation, pixel locking, area clones, files and streams, and the bridges to GDI
// bitmaps and icons.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "gdi.h"
#include "gp_codecs.h"
#include "gp_internal.h"
#include "kernel_paths.h"
#include "surface_dc.h"
#include "win32_strings.h"

namespace Gdiplus {

namespace {

// The limit is 536,870,911 pixels. As the height is at least 1, it bounds the width too, so width
// * 4 is at most 2,147,483,644.
constexpr int64_t kMaxPixels = INT32_MAX / 4;  // a row's byte stride must fit an INT

// Refuses rather than clips: in a bitmap 100 wide, X = 90 with Width = 10 passes and Width = 11
// fails. The sums are 64-bit because X near INT32_MAX plus a width would overflow an int and could
// seem to fit.
bool area_inside(const BitmapImpl& b, const Rect& r) {
  return r.Width > 0 && r.Height > 0 && r.X >= 0 && r.Y >= 0 &&
         static_cast<int64_t>(r.X) + r.Width <= b.width &&
         static_cast<int64_t>(r.Y) + r.Height <= b.height;
}

// Does the checks that BitmapImpl::create leaves out, so sizes coming from a caller must pass
// through here. *out is set only on success.
Status new_bitmap(int32_t w, int32_t h, PixelFormat format, std::unique_ptr<BitmapImpl>* out) {
  if (w <= 0 || h <= 0) return InvalidParameter;
  if (!gp::is_supported_format(format)) return InvalidParameter;
  if (static_cast<int64_t>(w) * h > kMaxPixels) return OutOfMemory;
  *out = BitmapImpl::create(w, h, format);
  return Ok;
}

// A top-down 32-bit GDI bitmap of the size, rows packed, for the bridges to fill.
HBITMAP create_dib(int32_t width, int32_t height, void** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run top-down, so row y starts at y * width, the offset both
  // bridges write to. With 32-bit pixels no row needs padding.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // The bits belong to the returned bitmap and go away with DeleteObject.
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// Appends to *bytes, so the caller passes an empty vector. After a read error it still holds what
// came before the error.
Status read_whole_file(const std::string& path, std::vector<uint8_t>* bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  // Only a permission error is told apart; any other failure to open is reported as FileNotFound.
  if (!f) return errno == EACCES ? AccessDenied : FileNotFound;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes->insert(bytes->end(), chunk, chunk + n);
  // fread returns 0 both at the end and on an error, so ferror has to tell them apart, and it must
  // be asked before fclose.
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  return failed ? Win32Error : Ok;
}

}  // namespace

// Checks nothing: the size must be positive, within kMaxPixels, and the format a supported one.
std::unique_ptr<BitmapImpl> BitmapImpl::create(int32_t w, int32_t h, PixelFormat format) {
  auto b = std::make_unique<BitmapImpl>();
  b->width = w;
  b->height = h;
  b->format = format;
  // Starts as opaque black for the format without alpha and as fully transparent for the others.
  b->storage.assign(static_cast<size_t>(w) * h,
                    format == PixelFormat32bppRGB ? 0xFF000000u : 0u);
  // scan0 points into storage, so storage must not be resized from here on.
  b->scan0 = reinterpret_cast<uint8_t*>(b->storage.data());
  b->stride = w * 4;
  return b;
}

// Copies the area into tightly packed rows of area.Width pixels: for an area 10 wide, row 3 starts
// at index 30. The area is not checked and must lie inside the bitmap.
std::vector<uint32_t> BitmapImpl::premultiplied_area(const Rect& area) const {
  std::vector<uint32_t> out(static_cast<size_t>(area.Width) * area.Height);
  for (int32_t y = 0; y < area.Height; ++y) {
    gp::convert_pixels(row(area.Y + y) + area.X, format, out.data() + static_cast<size_t>(y) * area.Width,
                       PixelFormat32bppPARGB, area.Width);
  }
  return out;
}

// Gives null both for a null image and for one that is not a bitmap, so the callers' single null
// test covers both.
BitmapImpl* as_bitmap(GpImage* image) { return dynamic_cast<BitmapImpl*>(image); }
const BitmapImpl* as_bitmap(const GpImage* image) {
  return dynamic_cast<const BitmapImpl*>(image);
}

namespace DllExports {

// Works in two ways. With a null scan0 the bitmap gets its own pixels and stride is ignored;
// otherwise it is a view of the caller's memory.
GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                   BYTE* scan0, GpBitmap** bitmap) {
  if (!bitmap) return InvalidParameter;
  *bitmap = nullptr;
  if (!gp::started()) return GdiplusNotInitialized;
  return gp::guarded([&] {
    if (!scan0) {
      // Ownership stays in the unique_ptr until nothing more can fail; release() then hands the
      // bitmap to the caller, who ends it with GdipDisposeImage.
      std::unique_ptr<BitmapImpl> b;
      Status s = new_bitmap(width, height, format, &b);
      if (s != Ok) return s;
      *bitmap = b.release();
      return Ok;
    }
    if (width <= 0 || height <= 0 || !gp::is_supported_format(format)) return InvalidParameter;
    // Rows are accessed as uint32_t, hence the multiple of 4. A negative stride is accepted for
    // rows stored bottom-up, so its size is compared: a width of 10 needs at least 40 or -40.
    if (stride % 4 != 0 || std::abs(static_cast<int64_t>(stride)) < static_cast<int64_t>(width) * 4)
      return InvalidParameter;
    auto b = std::make_unique<BitmapImpl>();
    b->width = width;
    b->height = height;
    b->format = format;
    // Nothing is copied and storage stays empty, so the caller's memory must outlive the bitmap,
    // and drawing into the bitmap changes that memory.
    b->scan0 = scan0;
    b->stride = stride;
    *bitmap = b.release();
    return Ok;
  });
}

GpStatus GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap) {
  if (!filename || !bitmap) return InvalidParameter;
  *bitmap = nullptr;
  if (!gp::started()) return GdiplusNotInitialized;
  return gp::guarded([&] {
    std::vector<uint8_t> bytes;
    // The file is read whole and closed before decoding, so the bitmap does not keep it open. The
    // decoder receives only the bytes, never the file name.
    Status s = read_whole_file(plat::resolve_path(plat::path_from_wide(filename)), &bytes);
    if (s != Ok) return s;
    std::unique_ptr<BitmapImpl> b;
    s = gp::decode_image(bytes.data(), bytes.size(), &b);
    if (s != Ok) return s;
    *bitmap = b.release();
    return Ok;
  });
}

// Reads from the stream's current position to its end, without rewinding first. The stream is not
// kept after the call.
GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) {
  if (!stream || !bitmap) return InvalidParameter;
  *bitmap = nullptr;
  if (!gp::started()) return GdiplusNotInitialized;
  return gp::guarded([&] {
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    for (;;) {
      ULONG got = 0;
      HRESULT hr = stream->Read(chunk, sizeof chunk, &got);
      if (FAILED(hr)) return Win32Error;
      bytes.insert(bytes.end(), chunk, chunk + got);
      // A stream may signal its end with S_FALSE or with a read of zero bytes. S_FALSE is a
      // success code that FAILED lets through, and it can come with a last partial chunk, so the
      // bytes are appended before this test.
      if (hr == S_FALSE || got == 0) break;
    }
    std::unique_ptr<BitmapImpl> b;
    Status s = gp::decode_image(bytes.data(), bytes.size(), &b);
    if (s != Ok) return s;
    *bitmap = b.release();
    return Ok;
  });
}

// Makes an independent copy, so the GDI bitmap may be changed or deleted afterwards. The palette
// is ignored.
GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE /*hpal*/, GpBitmap** bitmap) {
  if (!hbm || !bitmap) return InvalidParameter;
  *bitmap = nullptr;
  if (!gp::started()) return GdiplusNotInitialized;
  return gp::guarded([&] {
    std::shared_ptr<plat::Surface> surface = plat::bitmap_surface(hbm);
    if (!surface) return InvalidParameter;
    // A GDI bitmap's fourth byte carries no meaning for GDI, so the copy is opaque.
    std::unique_ptr<BitmapImpl> b;
    Status s = new_bitmap(surface->width(), surface->height(), PixelFormat32bppRGB, &b);
    if (s != Ok) return s;
    for (int32_t y = 0; y < b->height; ++y) {
      const uint32_t* src = surface->row(y);
      uint32_t* dst = b->row(y);
      for (int32_t x = 0; x < b->width; ++x) dst[x] = src[x] | 0xFF000000u;
    }
    *bitmap = b.release();
    return Ok;
  });
}

GpStatus GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbm, ARGB background) {
  BitmapImpl* b = as_bitmap(bitmap);
  if (!b || !hbm) return InvalidParameter;
  *hbm = nullptr;
  return gp::guarded([&] {
    void* bits = nullptr;
    HBITMAP h = create_dib(b->width, b->height, &bits);
    if (!h || !bits) return Win32Error;
    // The image composited over the background, kept premultiplied so that a transparent
    // background gives the per-pixel alpha that layered windows take.
    uint32_t bg = gp::premultiply(background);
    uint32_t bg_a = bg >> 24;
    // One scratch row, refilled for each y, so that any source format reaches the blend as
    // premultiplied pixels.
    std::vector<uint32_t> line(b->width);
    for (int32_t y = 0; y < b->height; ++y) {
      gp::convert_pixels(b->row(y), b->format, line.data(), PixelFormat32bppPARGB, b->width);
      uint32_t* dst = static_cast<uint32_t*>(bits) + static_cast<size_t>(y) * b->width;
      for (int32_t x = 0; x < b->width; ++x) {
        uint32_t s = line[x];
        // The share of the background that shows through. Source 0x80800000 over opaque white has
        // inv = 127: red is 128 + 127 = 255, green and blue are 0 + 127, alpha is 128 + 127 = 255,
        // giving 0xFFFF7F7F. The + 127 rounds the division by 255 to nearest.
        uint32_t inv = 255 - (s >> 24);
        auto ch = [&](int shift) {
          return (((s >> shift) & 0xFF) + (((bg >> shift) & 0xFF) * inv + 127) / 255) & 0xFF;
        };
        uint32_t a = std::min<uint32_t>(255, (s >> 24) + (bg_a * inv + 127) / 255);
        dst[x] = (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
      }
    }
    // Records on the surface that the pixels just written are premultiplied.
    if (auto surface = plat::bitmap_surface(h)) surface->set_premultiplied(true);
    *hbm = h;
    return Ok;
  });
}

// Builds a colour bitmap and a mask only as input for CreateIconIndirect. The caller owns the
// resulting icon, which does not depend on the source bitmap.
GpStatus GdipCreateHICONFromBitmap(GpBitmap* bitmap, HICON* hicon) {
  BitmapImpl* b = as_bitmap(bitmap);
  if (!b || !hicon) return InvalidParameter;
  *hicon = nullptr;
  return gp::guarded([&] {
    void* bits = nullptr;
    HBITMAP color = create_dib(b->width, b->height, &bits);
    if (!color || !bits) return Win32Error;
    // Icons carry straight alpha; the mask is all zero so the colour bitmap's alpha decides.
    for (int32_t y = 0; y < b->height; ++y) {
      gp::convert_pixels(b->row(y), b->format,
                         static_cast<uint32_t*>(bits) + static_cast<size_t>(y) * b->width,
                         PixelFormat32bppARGB, b->width);
    }
    HBITMAP mask = CreateBitmap(b->width, b->height, 1, 1, nullptr);
    if (!mask) {
      DeleteObject(color);
      return Win32Error;
    }
    ICONINFO ii{};
    ii.fIcon = TRUE;
    ii.hbmMask = mask;
    ii.hbmColor = color;
    HICON icon = CreateIconIndirect(&ii);
    // CreateIconIndirect copies both bitmaps, so they are deleted whether or not it succeeded,
    // before the result is tested.
    DeleteObject(mask);
    DeleteObject(color);
    if (!icon) return Win32Error;
    *hicon = icon;
    return Ok;
  });
}

// The copy has its own pixels even when the source is a view of caller memory, and it may differ
// in format. An area reaching past the source is refused, not clipped.
GpStatus GdipCloneBitmapAreaI(INT x, INT y, INT width, INT height, PixelFormat format,
                              GpBitmap* src, GpBitmap** dst) {
  BitmapImpl* b = as_bitmap(src);
  if (!b || !dst) return InvalidParameter;
  *dst = nullptr;
  Rect area(x, y, width, height);
  if (!area_inside(*b, area)) return InvalidParameter;
  // Must come before the support check, so that the check sees a real format instead of the zero
  // placeholder.
  if (format == PixelFormatDontCare) format = b->format;
  if (!gp::is_supported_format(format)) return InvalidParameter;
  return gp::guarded([&] {
    auto c = BitmapImpl::create(width, height, format);
    for (INT r = 0; r < height; ++r)
      gp::convert_pixels(b->row(y + r) + x, b->format, c->row(r), format, width);
    *dst = c.release();
    return Ok;
  });
}

GpStatus GdipCloneImage(GpImage* image, GpImage** clone) {
  BitmapImpl* b = as_bitmap(image);
  if (!b || !clone) return InvalidParameter;
  GpBitmap* out = nullptr;
  // A full-size copy in the same format. If it fails, out is still null, so *clone never holds a
  // stale pointer.
  Status s = GdipCloneBitmapAreaI(0, 0, b->width, b->height, b->format, b, &out);
  *clone = out;
  return s;
}

// Hands out pixels in one of three ways: directly in the bitmap when the formats match, in the
// caller's buffer, or in a temporary buffer kept in the lock. The last two are converted here for
// reading and converted back on unlock for writing.
GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const Rect* rect, UINT flags, PixelFormat format,
                            BitmapData* data) {
  BitmapImpl* b = as_bitmap(bitmap);
  if (!b || !data) return InvalidParameter;
  if (!(flags & (ImageLockModeRead | ImageLockModeWrite))) return InvalidParameter;
  if (!gp::is_supported_format(format)) return InvalidParameter;
  Rect area = rect ? *rect : Rect(0, 0, b->width, b->height);
  if (!area_inside(*b, area)) return InvalidParameter;
  // One lock at a time for the whole bitmap, even if the areas do not overlap.
  if (b->lock.active) return WrongState;
  bool user_buffer = (flags & ImageLockModeUserInputBuf) != 0;
  // Only in this mode are fields of *data read on entry, so otherwise they may be unset.
  if (user_buffer && (!data->Scan0 || std::abs(static_cast<int64_t>(data->Stride)) <
                                          static_cast<int64_t>(area.Width) * 4))
    return InvalidParameter;
  return gp::guarded([&] {
    // Filled in as a local and stored only at the end, so a failed buffer allocation leaves the
    // bitmap unlocked.
    BitmapImpl::Lock lock;
    lock.active = true;
    lock.rect = area;
    lock.flags = flags;
    lock.format = format;
    lock.direct = !user_buffer && format == b->format;
    uint8_t* scan0;
    INT stride;
    if (lock.direct) {
      // The stride stays that of the whole bitmap. In a packed bitmap 100 wide, an area at (10, 5)
      // starts at byte 5 * 400 + 10 * 4 = 2040 and its rows are 400 bytes apart, whatever its
      // width.
      scan0 = reinterpret_cast<uint8_t*>(b->row(area.Y) + area.X);
      stride = b->stride;
    } else if (user_buffer) {
      scan0 = static_cast<uint8_t*>(data->Scan0);
      stride = data->Stride;
    } else {
      lock.buffer.assign(static_cast<size_t>(area.Width) * area.Height, 0);
      scan0 = reinterpret_cast<uint8_t*>(lock.buffer.data());
      stride = area.Width * 4;
    }
    // Without the read flag the temporary buffer stays zero. Unlocking writes the whole area back,
    // so a write-only caller has to set every pixel, not just those it wants changed.
    if ((flags & ImageLockModeRead) && !lock.direct) {
      for (INT r = 0; r < area.Height; ++r) {
        gp::convert_pixels(b->row(area.Y + r) + area.X, b->format,
                           reinterpret_cast<uint32_t*>(scan0 + static_cast<ptrdiff_t>(r) * stride),
                           format, area.Width);
      }
    }
    // Moving the vector keeps its heap block, so scan0, taken from lock.buffer earlier, still
    // points at the live pixels.
    b->lock = std::move(lock);
    data->Width = area.Width;
    data->Height = area.Height;
    data->Stride = stride;
    data->PixelFormat = format;
    data->Scan0 = scan0;
    data->Reserved = reinterpret_cast<UINT_PTR>(b);
    return Ok;
  });
}

// For a write lock, brings the pixels back into the bitmap's format. Changes made in a separate
// buffer under a read-only lock are dropped.
GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* data) {
  BitmapImpl* b = as_bitmap(bitmap);
  if (!b || !data) return InvalidParameter;
  if (!b->lock.active) return WrongState;
  BitmapImpl::Lock& lock = b->lock;
  const Rect& area = lock.rect;
  if (lock.flags & ImageLockModeWrite) {
    if (lock.direct) {
      // An opaque format stays opaque whatever the caller wrote into the fourth byte.
      if (b->format == PixelFormat32bppRGB) {
        for (INT r = 0; r < area.Height; ++r) {
          uint32_t* p = b->row(area.Y + r) + area.X;
          for (INT x = 0; x < area.Width; ++x) p[x] |= 0xFF000000u;
        }
      }
    } else {
      // For a caller's buffer the address and stride are taken from *data again, so they must be
      // the same as at lock time. For the temporary buffer the lock's own values are used instead.
      const uint8_t* scan0 = static_cast<const uint8_t*>(data->Scan0);
      INT stride = data->Stride;
      if (!(lock.flags & ImageLockModeUserInputBuf)) {
        scan0 = reinterpret_cast<const uint8_t*>(lock.buffer.data());
        stride = area.Width * 4;
      }
      for (INT r = 0; r < area.Height; ++r) {
        gp::convert_pixels(
            reinterpret_cast<const uint32_t*>(scan0 + static_cast<ptrdiff_t>(r) * stride),
            lock.format, b->row(area.Y + r) + area.X, b->format, area.Width);
      }
    }
  }
  // Frees the temporary buffer, so the Scan0 handed out is dead after this. lock and area refer
  // into b->lock and must not be used below.
  b->lock = BitmapImpl::Lock();
  data->Reserved = 0;
  return Ok;
}

// The result has straight alpha whatever the bitmap's format, as the pixel is converted on the way
// out.
GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color) {
  BitmapImpl* b = as_bitmap(bitmap);
  if (!b || !color || x < 0 || y < 0 || x >= b->width || y >= b->height) return InvalidParameter;
  gp::convert_pixels(b->row(y) + x, b->format, color, PixelFormat32bppARGB, 1);
  return Ok;
}

// Takes a straight-alpha colour and converts it to the stored format. Each call repeats the checks
// and converts one pixel, so larger areas are better written through a lock.
GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, ARGB color) {
  BitmapImpl* b = as_bitmap(bitmap);
  if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height) return InvalidParameter;
  gp::convert_pixels(&color, PixelFormat32bppARGB, b->row(y) + x, b->format, 1);
  return Ok;
}

// Fails for an image that is not a bitmap as well as for null, leaving *width untouched.
GpStatus GdipGetImageWidth(GpImage* image, UINT* width) {
  const BitmapImpl* b = as_bitmap(image);
  if (!b || !width) return InvalidParameter;
  *width = static_cast<UINT>(b->width);
  return Ok;
}

GpStatus GdipGetImageHeight(GpImage* image, UINT* height) {
  const BitmapImpl* b = as_bitmap(image);
  if (!b || !height) return InvalidParameter;
  *height = static_cast<UINT>(b->height);
  return Ok;
}

GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format) {
  const BitmapImpl* b = as_bitmap(image);
  if (!b || !format) return InvalidParameter;
  *format = b->format;
  return Ok;
}

// Ends the ownership that a create or clone call handed out. Neither the image nor a Scan0
// pointing into its own pixels may be used afterwards.
GpStatus GdipDisposeImage(GpImage* image) {
  if (!image) return InvalidParameter;
  delete image;
  return Ok;
}

}  // namespace DllExports
}  // namespace Gdiplus
