// The picture type of the interface: one GDI+ bitmap, a private clone owned by the picture and
// deleted with it. Data sources and picture keepers hold pictures by pointer; loading them from
// files and the drawing helpers come with the pictures' own code.
#pragma once

#include <cstdint>

namespace Gdiplus {
class Bitmap;
class Image;
}  // namespace Gdiplus

class NativePicture {
 public:
  NativePicture() = default;
  // A clone of the whole image (the caller keeps its image); no bitmap for a null image or a
  // clone that fails.
  explicit NativePicture(Gdiplus::Image* image);
  virtual ~NativePicture();
  NativePicture(const NativePicture&) = delete;
  NativePicture& operator=(const NativePicture&) = delete;

  // 0 without a bitmap.
  int32_t GetWidth() const;
  int32_t GetHeight() const;
  // The picture's own bitmap, or null.
  Gdiplus::Bitmap* GetBitmap() const { return bitmap_; }

 private:
  Gdiplus::Bitmap* bitmap_ = nullptr;
};
