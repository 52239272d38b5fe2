// The picture type of the interface: one GDI+ bitmap, a private clone owned by the picture and
// deleted with it, and for a picture loaded from a folder of images the list of that folder's
// sizes, one of which is loaded at a time. Every factory returns a new picture the caller owns,
// or null; pictures are made, drawn and deleted on the interface thread while GDI+ runs.
#pragma once

#include <cstdint>
#include <list>

#include "QZStringUTF8.h"

namespace Gdiplus {
class Bitmap;
class Image;
}  // namespace Gdiplus

class picture;

class NativePicture {
 public:
  // One image of a folder picture, kept as its size and its file.
  struct SizeVariant {
    int32_t width = 0;
    int32_t height = 0;
    TQZStringUTF8 path;
  };

  NativePicture() = default;
  // A clone of the whole image (the caller keeps its image); no bitmap for a null image or a
  // clone that fails, the failure left as the image's last status.
  explicit NativePicture(Gdiplus::Image* image);
  // A clone of the other's bitmap without its size variants; null gives an empty picture.
  explicit NativePicture(const NativePicture* other);
  static NativePicture* ConstructCopy(const NativePicture* other) { return new NativePicture(other); }
  virtual ~NativePicture();
  NativePicture(const NativePicture&) = delete;
  NativePicture& operator=(const NativePicture&) = delete;

  // A file is loaded as it is (size and by_width play no part); a folder's files become size
  // variants (sub-folders and files that do not load are left out) and the one chosen by
  // SelectSize with size (the widest when size < 1) is loaded. Null when nothing loads.
  static NativePicture* CreateFromPath(const TQZStringUTF8& path, int32_t size, bool by_width);
  // Width or height below 1: data holds byte_count bytes of an image file, decoded by its
  // signature. Otherwise raw opaque pixels, width x height 32-bit words (blue, green, red, an
  // unused byte), rows top-down; too few bytes for them give null. Bytes that do not decode give
  // a picture without a bitmap.
  static NativePicture* CreateFromBytes(const void* data, uint32_t byte_count, int32_t width, int32_t height);
  // The centred width x height area of the source; null when the source has no bitmap or is
  // smaller than the area.
  static NativePicture* CreateCenterCrop(const NativePicture* source, int32_t width, int32_t height);
  // The centred area (at most width x height) of the document's visible composite, opaque.
  static NativePicture* CreateFromCanvas(picture* source, int32_t width, int32_t height);

  // 0 without a bitmap.
  int32_t GetWidth() const;
  int32_t GetHeight() const;
  // A bitmap whose last status, read and reset here, is Ok.
  bool IsValid() const;
  // By width the first variant at least size wide, by height the first strictly taller than
  // size; it is loaded unless the bitmap already has its width. The bitmap's width (by width)
  // or height afterwards; 0 without a bitmap.
  int32_t SelectSize(int32_t size, bool by_width);
  // Draws the other picture centred over this one, scale times this picture's width wide, with
  // its alpha multiplied by alpha.
  void DrawCentered(const NativePicture* other, float scale, float alpha);
  // New pictures: this one with its alpha multiplied, or with a blue or orange glow around it.
  NativePicture* CreateTranslucentCopy(float alpha) const;
  NativePicture* CreateBlueGlow() const;
  NativePicture* CreateOrangeGlow() const;

  // The picture's own bitmap, or null.
  Gdiplus::Bitmap* GetBitmap() const { return bitmap_; }
  const std::list<SizeVariant>& Variants() const { return variants_; }

 private:
  void DiscardBitmap();
  NativePicture* CopyOfMade(Gdiplus::Bitmap* made) const;

  std::list<SizeVariant> variants_;
  Gdiplus::Bitmap* bitmap_ = nullptr;
  void* pixels_ = nullptr;  // never filled here; freed with the bitmap
  int32_t selected_index_ = -1;
};
