#include "surface.h"

#include <algorithm>

namespace plat {

std::shared_ptr<Surface> Surface::create(int32_t width, int32_t height, bool premultiplied) {
  auto s = std::shared_ptr<Surface>(new Surface);
  s->width_ = std::max<int32_t>(0, width);
  s->height_ = std::max<int32_t>(0, height);
  s->stride_ = s->width_;
  s->storage_.assign(static_cast<size_t>(s->width_) * s->height_, 0);
  s->pixels_ = s->storage_.data();
  s->premultiplied_ = premultiplied;
  return s;
}

std::shared_ptr<Surface> Surface::wrap(uint32_t* pixels, int32_t width, int32_t height,
                                       int32_t stride, bool premultiplied) {
  auto s = std::shared_ptr<Surface>(new Surface);
  s->width_ = std::max<int32_t>(0, width);
  s->height_ = std::max<int32_t>(0, height);
  s->stride_ = stride;
  s->pixels_ = pixels;
  s->premultiplied_ = premultiplied;
  return s;
}

void Surface::fill(uint32_t v) {
  for (int32_t y = 0; y < height_; ++y) std::fill(row(y), row(y) + width_, v);
}

}  // namespace plat
