// The stock images are drawn from a few marks each (lines, discs, rings, triangles, boxes),
// 32 by 32 pixels. Cursors get a white outline around black marks so they show on any
// background; icons are drawn in colour as they stand.
#include "stock_images.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <span>

#include "icons.h"

namespace plat::user {

namespace {

constexpr int32_t kSize = 32;

struct Mark {
  enum class Kind { Line, Disc, Ring, Triangle, Box } kind;
  float a, b, c, d, e, f;  // Line, Box: two corners; Disc, Ring: centre and radius; Triangle: three corners
  float width;             // Line and Ring stroke width
  uint32_t rgb;            // icons only; cursor marks are black
};

constexpr Mark line(float x0, float y0, float x1, float y1, float w, uint32_t rgb = 0) {
  return {Mark::Kind::Line, x0, y0, x1, y1, 0, 0, w, rgb};
}
constexpr Mark disc(float x, float y, float r, uint32_t rgb = 0) { return {Mark::Kind::Disc, x, y, r, 0, 0, 0, 0, rgb}; }
constexpr Mark ring(float x, float y, float r, float w, uint32_t rgb = 0) {
  return {Mark::Kind::Ring, x, y, r, 0, 0, 0, w, rgb};
}
constexpr Mark tri(float x0, float y0, float x1, float y1, float x2, float y2, uint32_t rgb = 0) {
  return {Mark::Kind::Triangle, x0, y0, x1, y1, x2, y2, 0, rgb};
}
constexpr Mark box(float x0, float y0, float x1, float y1, uint32_t rgb = 0) {
  return {Mark::Kind::Box, x0, y0, x1, y1, 0, 0, 0, rgb};
}

float segment_distance(float px, float py, float x0, float y0, float x1, float y1) {
  float dx = x1 - x0, dy = y1 - y0;
  float len2 = dx * dx + dy * dy;
  float t = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
  return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

// Whether the pixel centre (px, py) lies on the mark grown by `grow` pixels on every side.
bool covers(const Mark& m, float px, float py, float grow) {
  switch (m.kind) {
    case Mark::Kind::Line: return segment_distance(px, py, m.a, m.b, m.c, m.d) <= m.width / 2 + grow;
    case Mark::Kind::Disc: return std::hypot(px - m.a, py - m.b) <= m.c + grow;
    case Mark::Kind::Ring: return std::fabs(std::hypot(px - m.a, py - m.b) - m.c) <= m.width / 2 + grow;
    case Mark::Kind::Box:
      return px >= m.a - grow && px <= m.c + grow && py >= m.b - grow && py <= m.d + grow;
    case Mark::Kind::Triangle: {
      auto side = [&](float x0, float y0, float x1, float y1) { return (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0); };
      float s0 = side(m.a, m.b, m.c, m.d), s1 = side(m.c, m.d, m.e, m.f), s2 = side(m.e, m.f, m.a, m.b);
      bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
      if (inside) return true;
      return grow > 0 && (segment_distance(px, py, m.a, m.b, m.c, m.d) <= grow ||
                          segment_distance(px, py, m.c, m.d, m.e, m.f) <= grow ||
                          segment_distance(px, py, m.e, m.f, m.a, m.b) <= grow);
    }
  }
  return false;
}

// Colour and mask of one image: opaque pixels have a black mask and their colour; transparent
// ones a white mask and black colour, so the masked draw leaves the background as it is.
HICON draw_image(std::span<const Mark> marks, bool cursor, POINT hotspot) {
  auto color = Surface::create(kSize, kSize);
  auto mask = Surface::create(kSize, kSize);
  for (int32_t y = 0; y < kSize; ++y)
    for (int32_t x = 0; x < kSize; ++x) {
      float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      std::optional<uint32_t> rgb;
      for (const Mark& m : marks) {
        if (cursor) {
          if (covers(m, px, py, 0)) rgb = 0x000000;
          else if (!rgb && covers(m, px, py, 1.0f)) rgb = 0xFFFFFF;
        } else if (covers(m, px, py, 0)) {
          rgb = m.rgb;
        }
      }
      color->set_pixel(x, y, 0xFF000000u | rgb.value_or(0));
      mask->set_pixel(x, y, rgb ? 0xFF000000u : 0xFFFFFFFFu);
    }
  IconImage image;
  image.color = color;
  image.mask = mask;
  image.width = kSize;
  image.height = kSize;
  image.is_icon = !cursor;
  image.hotspot = hotspot;
  image.shared = true;
  return create_icon(image);
}

// Cursors.
constexpr Mark kArrow[] = {tri(1, 1, 1, 21, 14, 15), line(5, 15, 9, 24, 3)};
constexpr Mark kIBeam[] = {line(16, 6, 16, 26, 1.5f), line(12, 6, 20, 6, 1.5f), line(12, 26, 20, 26, 1.5f)};
constexpr Mark kHourglass[] = {tri(9, 5, 23, 5, 16, 16), tri(9, 27, 23, 27, 16, 16), line(8, 4, 24, 4, 1.5f),
                               line(8, 28, 24, 28, 1.5f)};
constexpr Mark kCross[] = {line(16, 4, 16, 28, 1), line(4, 16, 28, 16, 1)};
constexpr Mark kUpArrow[] = {tri(16, 1, 8, 11, 24, 11), line(16, 10, 16, 28, 3)};
constexpr Mark kSizeNWSE[] = {line(6, 6, 26, 26, 1.5f), tri(4, 4, 12, 4, 4, 12), tri(28, 28, 20, 28, 28, 20)};
constexpr Mark kSizeNESW[] = {line(26, 6, 6, 26, 1.5f), tri(28, 4, 20, 4, 28, 12), tri(4, 28, 12, 28, 4, 20)};
constexpr Mark kSizeWE[] = {line(6, 16, 26, 16, 1.5f), tri(3, 16, 9, 10, 9, 22), tri(29, 16, 23, 10, 23, 22)};
constexpr Mark kSizeNS[] = {line(16, 6, 16, 26, 1.5f), tri(16, 3, 10, 9, 22, 9), tri(16, 29, 10, 23, 22, 23)};
constexpr Mark kSizeAll[] = {line(6, 16, 26, 16, 1.5f), tri(3, 16, 9, 10, 9, 22), tri(29, 16, 23, 10, 23, 22),
                             line(16, 6, 16, 26, 1.5f), tri(16, 3, 10, 9, 22, 9), tri(16, 29, 10, 23, 22, 23)};
constexpr Mark kNo[] = {ring(16, 16, 10, 3), line(9, 9, 23, 23, 3)};
constexpr Mark kHand[] = {line(12, 4, 12, 18, 4), line(16, 11, 16, 18, 4), line(20, 12, 20, 18, 4),
                          line(24, 14, 24, 20, 4), line(13, 22, 22, 22, 10)};
constexpr Mark kAppStarting[] = {tri(1, 1, 1, 21, 14, 15), line(5, 15, 9, 24, 3), tri(18, 18, 28, 18, 23, 24),
                                 tri(18, 30, 28, 30, 23, 24)};

struct StockCursor {
  uintptr_t id;
  CursorShape shape;  // what the desktop shows for it
  POINT hotspot;
  std::span<const Mark> marks;
};
constexpr StockCursor kStockCursors[] = {
    {32512, CursorShape::Arrow, {1, 1}, kArrow},       {32513, CursorShape::IBeam, {16, 16}, kIBeam},
    {32514, CursorShape::Wait, {16, 16}, kHourglass},  {32515, CursorShape::Cross, {16, 16}, kCross},
    {32516, CursorShape::Arrow, {16, 1}, kUpArrow},    {32642, CursorShape::SizeNWSE, {16, 16}, kSizeNWSE},
    {32643, CursorShape::SizeNESW, {16, 16}, kSizeNESW}, {32644, CursorShape::SizeWE, {16, 16}, kSizeWE},
    {32645, CursorShape::SizeNS, {16, 16}, kSizeNS},   {32646, CursorShape::SizeAll, {16, 16}, kSizeAll},
    {32648, CursorShape::No, {16, 16}, kNo},           {32649, CursorShape::Hand, {12, 3}, kHand},
    {32650, CursorShape::Wait, {1, 1}, kAppStarting},
};

// Icons.
constexpr Mark kApplication[] = {box(3, 5, 29, 27, 0x404040), box(4, 6, 28, 10, 0x000080), box(4, 11, 28, 26, 0xFFFFFF)};
constexpr Mark kError[] = {disc(16, 16, 14, 0xC00000), line(10, 10, 22, 22, 3, 0xFFFFFF), line(22, 10, 10, 22, 3, 0xFFFFFF)};
constexpr Mark kQuestion[] = {disc(16, 16, 14, 0x2060C0),        line(11, 11, 14, 8, 2.5f, 0xFFFFFF),
                              line(14, 8, 18, 8, 2.5f, 0xFFFFFF),  line(18, 8, 21, 11, 2.5f, 0xFFFFFF),
                              line(21, 11, 21, 13, 2.5f, 0xFFFFFF), line(21, 13, 16, 17, 2.5f, 0xFFFFFF),
                              line(16, 17, 16, 20, 2.5f, 0xFFFFFF), disc(16, 24, 1.8f, 0xFFFFFF)};
constexpr Mark kWarning[] = {tri(16, 2, 30, 28, 2, 28, 0xF0C000), line(16, 10, 16, 20, 3, 0x000000),
                             disc(16, 24, 1.8f, 0x000000)};
constexpr Mark kInformation[] = {disc(16, 16, 14, 0x2060C0), disc(16, 9, 2, 0xFFFFFF), line(16, 14, 16, 24, 3, 0xFFFFFF)};

struct StockIcon {
  uintptr_t id;
  std::span<const Mark> marks;
};
constexpr StockIcon kStockIcons[] = {
    {32512, kApplication}, {32513, kError}, {32514, kQuestion}, {32515, kWarning}, {32516, kInformation},
};

const std::array<HCURSOR, std::size(kStockCursors)>& cursor_handles() {
  static const auto handles = [] {
    std::array<HCURSOR, std::size(kStockCursors)> out{};
    for (size_t i = 0; i < out.size(); ++i)
      out[i] = draw_image(kStockCursors[i].marks, true, kStockCursors[i].hotspot);
    return out;
  }();
  return handles;
}

const std::array<HICON, std::size(kStockIcons)>& icon_handles() {
  static const auto handles = [] {
    std::array<HICON, std::size(kStockIcons)> out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = draw_image(kStockIcons[i].marks, false, POINT{16, 16});
    return out;
  }();
  return handles;
}

}  // namespace

HCURSOR stock_cursor(uintptr_t id) {
  for (size_t i = 0; i < std::size(kStockCursors); ++i)
    if (kStockCursors[i].id == id) return cursor_handles()[i];
  return nullptr;
}

std::optional<CursorShape> stock_cursor_shape(HCURSOR cursor) {
  if (!cursor) return std::nullopt;
  const auto& handles = cursor_handles();
  for (size_t i = 0; i < handles.size(); ++i)
    if (handles[i] == cursor) return kStockCursors[i].shape;
  return std::nullopt;
}

HICON stock_icon(uintptr_t id) {
  for (size_t i = 0; i < std::size(kStockIcons); ++i)
    if (kStockIcons[i].id == id) return icon_handles()[i];
  return nullptr;
}

}  // namespace plat::user
