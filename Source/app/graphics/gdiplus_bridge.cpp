/*
 * Starts and stops GDI+ and makes the bitmaps, outlines and glows drawn with it. The routines that
 * make a drawn bitmap get it from create_bitmap_with_graphics together with a context, draw
 * through the context, delete it and hand on the bitmap. Opacity and tint both come from a colour
 * matrix that begins as the identity. The drawn outline and the path share one list of sides.
 * gdiplus_startup has to succeed before the drawing routines are used.
 */
#include "app/graphics/gdiplus_bridge.h"

#include <cstring>

#include "gdi.h"

using namespace Gdiplus;

ULONG_PTR gdiplus_token = 0;
const GdiplusStartupInput gdiplus_startup_input{nullptr, FALSE, FALSE};

namespace {

void set_high_quality(Graphics* graphics) {
  graphics->SetSmoothingMode(SmoothingModeHighQuality);
  graphics->SetInterpolationMode(InterpolationModeHighQualityBicubic);
}

// With ones on the diagonal each channel passes unchanged; callers then alter just the entries
// they need.
ColorMatrix identity_matrix() {
  ColorMatrix m{};
  for (int i = 0; i < 5; ++i) m.m[i][i] = 1.0f;
  return m;
}

// Image attributes that scale every pixel's alpha by the opacity.
void set_opacity(ImageAttributes& attributes, float opacity) {
  ColorMatrix m = identity_matrix();
  // Row 3, column 3 scales alpha by itself: at opacity 0.5 an alpha of 200 becomes 100, and the
  // colours keep their values.
  m.m[3][3] = opacity;
  attributes.SetColorMatrix(&m, ColorMatrixFlagsDefault, ColorAdjustTypeBitmap);
}

// An arc holds just the corner of its rectangle; the size, 2rx by 2ry, is the same for the four
// corners and is supplied when the side is used.
struct Side {
  enum Kind { kLine, kArc } kind;
  float a, b, c, d;  // line: x1 y1 x2 y2; arc: x y of its rectangle, start, sweep
};

// The four sides and four corners of a rounded rectangle, in the order they are drawn: left
// side downward, then anticlockwise on screen round to the top-left corner.
void rounded_rect_sides(float x, float y, float w, float h, float rx, float ry, Side (&out)[8]) {
  // For a 100 x 50 rectangle at 0, 0 with radii of 10 this side runs from (0, 10) to (0, 40),
  // leaving a radius free at both ends.
  out[0] = {Side::kLine, x, y + ry, x, y + h - ry};
  // GDI+ measures angles in degrees clockwise from the x axis, so 90 with a sweep of 90 covers the
  // bottom-left quarter.
  out[1] = {Side::kArc, x, y + h - 2 * ry, 90, 90};
  out[2] = {Side::kLine, x + rx, y + h, x + w - rx, y + h};
  out[3] = {Side::kArc, x + w - 2 * rx, y + h - 2 * ry, 0, 90};
  out[4] = {Side::kLine, x + w, y + h - ry, x + w, y + ry};
  out[5] = {Side::kArc, x + w - 2 * rx, y, 270, 90};
  out[6] = {Side::kLine, x + w - rx, y, x + rx, y};
  out[7] = {Side::kArc, x, y, 180, 90};
}

}  // namespace

void gdiplus_startup() {
  if (gdiplus_token != 0) return;
  ULONG_PTR token = 0;
  // The token is stored only on success, so after a failed start it stays 0 and a later call tries
  // again.
  if (GdiplusStartup(&token, &gdiplus_startup_input, nullptr) == Ok) gdiplus_token = token;
}

void gdiplus_shutdown() {
  if (gdiplus_token == 0) return;
  GdiplusShutdown(gdiplus_token);
  gdiplus_token = 0;  // a later start-up starts it again
}

Graphics* create_bitmap_with_graphics(float width, float height, Bitmap** out) {
  if (!out) return nullptr;
  *out = new Bitmap(static_cast<INT>(width), static_cast<INT>(height), PixelFormat32bppPARGB);
  // The context draws into the new bitmap and both belong to the caller; the routines here delete
  // the context before they use or return the bitmap.
  Graphics* graphics = Graphics::FromImage(*out);
  set_high_quality(graphics);
  return graphics;
}

Status draw_image_with_opacity(Graphics* graphics, Bitmap* image, const RectF& destination,
                               float source_x, float source_y, float source_width,
                               float source_height, Unit source_unit, float opacity) {
  ImageAttributes attributes;
  set_opacity(attributes, opacity);
  return graphics->DrawImage(image, destination, source_x, source_y, source_width, source_height,
                             source_unit, &attributes);
}

void draw_rounded_rect(Graphics* graphics, float x, float y, float width, float height, float rx,
                       float ry, const Pen* pen) {
  // With either radius zero the corners have no ellipse to draw, so the plain rectangle takes
  // over.
  if (rx == 0 || ry == 0) {
    graphics->DrawRectangle(pen, x, y, width, height);
    return;
  }
  Side sides[8];
  rounded_rect_sides(x, y, width, height, rx, ry, sides);
  // The pieces are stroked one by one, so the pen's caps, not its line joins, shape the places
  // where they meet.
  for (const Side& s : sides) {
    if (s.kind == Side::kLine)
      graphics->DrawLine(pen, s.a, s.b, s.c, s.d);
    else
      graphics->DrawArc(pen, s.a, s.b, 2 * rx, 2 * ry, s.c, s.d);
  }
}

GraphicsPath* make_rounded_rect_path(float x, float y, float width, float height, float rx,
                                     float ry) {
  auto* path = new GraphicsPath(FillModeAlternate);
  if (rx == 0 || ry == 0) {
    path->AddRectangle(RectF(x, y, width, height));
    return path;
  }
  Side sides[8];
  rounded_rect_sides(x, y, width, height, rx, ry, sides);
  path->StartFigure();
  for (const Side& s : sides) {
    if (s.kind == Side::kLine)
      path->AddLine(s.a, s.b, s.c, s.d);
    else
      path->AddArc(s.a, s.b, 2 * rx, 2 * ry, s.c, s.d);
  }
  path->CloseFigure();
  return path;
}

Bitmap* copy_bitmap_with_opacity(Bitmap* image, float opacity) {
  if (!image) return nullptr;
  const float w = static_cast<float>(image->GetWidth());
  const float h = static_cast<float>(image->GetHeight());
  Bitmap* copy = nullptr;
  Graphics* graphics = create_bitmap_with_graphics(w, h, &copy);
  draw_image_with_opacity(graphics, image, RectF(0, 0, w, h), 0, 0, w, h, UnitPixel, opacity);
  delete graphics;
  return copy;
}

// For a 200 x 100 image with scales 0.15 and 1.1, the tinted copy is 30 x 15 in the middle of a
// 200 x 100 bitmap, and just that part is then stretched over 220 x 110.
Bitmap* make_glow_bitmap(Bitmap* image, float inner_scale, float outer_scale, PackedRgb color,
                         float gamma) {
  if (!image) return nullptr;
  const float w = static_cast<float>(image->GetWidth());
  const float h = static_cast<float>(image->GetHeight());

  Bitmap* small = nullptr;
  Graphics* graphics = create_bitmap_with_graphics(w, h, &small);
  ImageAttributes attributes;
  ColorMatrix m = identity_matrix();
  // Row 4 of the matrix is added to the channels, on a scale of 0 to 1: 0x1056EF adds about 0.06
  // red, 0.34 green and 0.94 blue. Alpha is untouched, so the glow keeps the image's shape.
  m.m[4][0] = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
  m.m[4][1] = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
  m.m[4][2] = static_cast<float>(color & 0xFF) / 255.0f;
  attributes.SetColorMatrix(&m, ColorMatrixFlagsDefault, ColorAdjustTypeBitmap);
  if (gamma > 0) attributes.SetGamma(gamma, ColorAdjustTypeBitmap);
  const RectF inner((w - w * inner_scale) / 2, (h - h * inner_scale) / 2, w * inner_scale,
                    h * inner_scale);
  Status drawn = graphics->DrawImage(image, inner, 0, 0, w, h, UnitPixel, &attributes);
  delete graphics;

  Bitmap* glow = nullptr;
  if (drawn == Ok) {
    // The size is truncated just as the new bitmap's is, so the drawing fills it exactly: 109.08
    // becomes 109 in both.
    const float gw = static_cast<float>(static_cast<INT>(w * outer_scale));
    const float gh = static_cast<float>(static_cast<INT>(h * outer_scale));
    Graphics* outer = create_bitmap_with_graphics(w * outer_scale, h * outer_scale, &glow);
    // The bicubic enlargement of the small tinted copy is what makes the glow soft.
    outer->DrawImage(small, RectF(0, 0, gw, gh), inner.X, inner.Y, inner.Width, inner.Height,
                     UnitPixel);
    delete outer;
  }
  delete small;
  return glow;
}

Bitmap* make_blue_glow_bitmap(Bitmap* image) {
  return make_glow_bitmap(image, 0.15f, 1.1f, 0x1056EF, 0);
}

Bitmap* make_orange_glow_bitmap(Bitmap* image) {
  return make_glow_bitmap(image, 0.2f, 1.08f, 0xD06405, 0);
}

Bitmap* bitmap_from_raw_pixels(int32_t width, int32_t height, const uint32_t* pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // Rows of 32-bit pixels need no padding, so one copy moves the whole picture: 3 x 2 pixels are
  // 24 bytes.
  if (section && bits && pixels && width > 0 && height > 0)
    std::memcpy(bits, pixels, size_t(width) * size_t(height) * 4);
  auto* bitmap = new Bitmap(section, nullptr);
  // Our GDI+ copies a GDI bitmap's pixels when it makes a Bitmap of it, so the section is not
  // needed once the bitmap exists.
  if (section) DeleteObject(section);
  return bitmap;
}
