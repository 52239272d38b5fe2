// The picture type of the interface: one bitmap of 32-bit pixels (0x00RRGGBB, row after row),
// owned by one holder that deletes it through the virtual destructor. Data sources and picture
// keepers hold pictures by pointer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class NativePicture {
 public:
  NativePicture() = default;
  // Starts empty; a picture with a bitmap is copied whole. Null gives an empty picture.
  static NativePicture* ConstructCopy(const NativePicture* other);
  // A folder's files are loaded as size variants and the widest is shown; a file is loaded as
  // it is. Null when no bitmap loads. The requested size and the flag are not used here.
  static NativePicture* CreateFromPath(const std::string& path, int32_t requested_size, int32_t flag);
  virtual ~NativePicture() = default;
  NativePicture(const NativePicture&) = delete;
  NativePicture& operator=(const NativePicture&) = delete;

  bool HasBitmap() const { return width_ > 0 && height_ > 0; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }
  void SetBitmap(int32_t width, int32_t height, std::vector<uint32_t> pixels);
  // The selected size variant, -1 when there is none.
  int32_t SelectedIndex() const { return selected_; }

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<uint32_t> pixels_;
  int32_t selected_ = -1;
};
