// A pixel buffer that device contexts draw into: 32-bit BGRA (0xAARRGGBB as a uint32_t on this
// little-endian machine), top-down, rows `stride` pixels apart. Window backing stores, bitmaps
// and DIB sections are all surfaces, so every drawing call has one pixel path.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

class Surface {
 public:
  // A zero-filled surface that owns its pixels (negative sizes count as 0).
  static std::shared_ptr<Surface> create(int32_t width, int32_t height,
                                         bool premultiplied = false);
  // A surface over pixels someone else owns and keeps alive longer than the surface.
  static std::shared_ptr<Surface> wrap(uint32_t* pixels, int32_t width, int32_t height,
                                       int32_t stride, bool premultiplied = false);

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int32_t stride() const { return stride_; }  // in pixels
  bool premultiplied() const { return premultiplied_; }
  void set_premultiplied(bool on) { premultiplied_ = on; }

  uint32_t* pixels() { return pixels_; }
  const uint32_t* pixels() const { return pixels_; }
  uint32_t* row(int32_t y) { return pixels_ + static_cast<ptrdiff_t>(y) * stride_; }
  const uint32_t* row(int32_t y) const { return pixels_ + static_cast<ptrdiff_t>(y) * stride_; }
  bool contains(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_;
  }
  // 0 outside the surface.
  uint32_t pixel(int32_t x, int32_t y) const { return contains(x, y) ? row(y)[x] : 0; }
  void set_pixel(int32_t x, int32_t y, uint32_t v) {
    if (contains(x, y)) row(y)[x] = v;
  }
  void fill(uint32_t v);

  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

 private:
  Surface() = default;
  std::vector<uint32_t> storage_;
  uint32_t* pixels_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t stride_ = 0;
  bool premultiplied_ = false;
};

}  // namespace plat
