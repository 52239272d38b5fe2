// The picture type of the interface: one GDI+ bitmap, a private clone owned by the picture and
// deleted with it. Data sources and picture keepers hold pictures by pointer; loading them from
// files and the drawing helpers come with the pictures' own code.
#pragma once

#include <cstdint>
#include <string>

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
  // A picture of its own with a clone of the other's bitmap; null gives an empty picture.
  static NativePicture* ConstructCopy(const NativePicture* other);
  // A folder's files are loaded as size variants and the widest is shown; a file is loaded as
  // it is. Null when no bitmap loads. The requested size and the flag are not used here.
  static NativePicture* CreateFromPath(const std::string& path, int32_t requested_size, int32_t flag);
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
