// Pictures of three bytes a pixel read from and written to PNG files, for the tests that hold what
// the program drew against a reviewed reference picture. Header-only: only those test programs
// include it, and each links libpng itself.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace plat::test {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // three bytes a pixel, rows top down
};

// Any PNG (palette, grey, 16-bit, with alpha) as 8-bit RGB; false when the file is missing or
// not a picture.
inline bool read_png(const std::string& path, RgbImage& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  volatile bool ok = false;  // set after setjmp, read after a longjmp
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    png_read_info(png, info);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_palette_to_rgb(png);
    png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    if (png_get_rowbytes(png, info) == static_cast<size_t>(out.width) * 3) {
      out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
      std::vector<png_bytep> rows(static_cast<size_t>(out.height));
      for (int y = 0; y < out.height; ++y) rows[y] = &out.rgb[static_cast<size_t>(y) * out.width * 3];
      png_read_image(png, rows.data());
      ok = true;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return ok;
}

// Writes the picture as 8-bit RGB, making the folder when it does not exist yet.
inline bool write_png(const std::string& path, const RgbImage& img) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  volatile bool ok = false;  // set after setjmp, read after a longjmp
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(img.width), static_cast<png_uint_32>(img.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < img.height; ++y)
      png_write_row(png, const_cast<png_bytep>(&img.rgb[static_cast<size_t>(y) * img.width * 3]));
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0 && ok;
}

// How far one picture's bytes lie from another's of the same size: the largest difference of a
// channel, and the pixels with a channel off by more than the tolerance.
struct RgbDifference {
  int worst = 0;
  size_t pixels_beyond = 0;
};
inline RgbDifference compare_rgb(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, int tolerance) {
  RgbDifference d;
  const size_t n = std::min(got.size(), want.size()) / 3 * 3;
  for (size_t i = 0; i < n; i += 3) {
    int pixel = 0;
    for (size_t k = 0; k < 3; ++k) pixel = std::max(pixel, std::abs(int(got[i + k]) - int(want[i + k])));
    d.worst = std::max(d.worst, pixel);
    if (pixel > tolerance) ++d.pixels_beyond;
  }
  return d;
}

}  // namespace plat::test
