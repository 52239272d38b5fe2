/*
 * Reads a GDI bitmap back as 32-bit pixels, drops the fourth byte and encodes the rest through
 * libpng into a temporary file. That file takes the target's name only after both the encoding and
 * the close have succeeded. The helpers answer with a plain bool, and write_bitmap_png turns it
 * into a message and removes the temporary file.
 */
#include "png_output.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gdi.h"

namespace {

// The bitmap's pixels as RGB rows, top row first.
bool read_rgb_rows(HBITMAP bitmap, int32_t* width, int32_t* height, std::vector<uint8_t>* rgb) {
  BITMAP bm{};
  if (!GetObjectW(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = bm.bmWidth;
  // The negative height asks GetDIBits for the top row first, the order in which the PNG rows are
  // written.
  info.bmiHeader.biHeight = -bm.bmHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<uint8_t> bgra(static_cast<size_t>(bm.bmWidth) * bm.bmHeight * 4);
  HDC dc = CreateCompatibleDC(nullptr);
  const int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(bm.bmHeight), bgra.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (lines != bm.bmHeight) return false;
  rgb->resize(static_cast<size_t>(bm.bmWidth) * bm.bmHeight * 3);
  // GDI keeps blue first, so the ends swap: pixel 2 is read from bytes 8 to 10 and written to
  // bytes 6 to 8. Rows of 32-bit pixels have no padding, so one index runs across them all.
  for (size_t i = 0, n = static_cast<size_t>(bm.bmWidth) * bm.bmHeight; i < n; ++i) {
    (*rgb)[i * 3] = bgra[i * 4 + 2];
    (*rgb)[i * 3 + 1] = bgra[i * 4 + 1];
    (*rgb)[i * 3 + 2] = bgra[i * 4];
  }
  *width = bm.bmWidth;
  *height = bm.bmHeight;
  return true;
}

bool encode_png(std::FILE* file, int32_t width, int32_t height, const std::vector<uint8_t>& rgb) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // An error in a later libpng call jumps back here with a nonzero result, so this one cleanup
  // serves them all. The jump runs no destructors: create no C++ objects that own something below
  // this point.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgb.data() + static_cast<size_t>(y) * width * 3));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string write_bitmap_png(HBITMAP bitmap, const std::string& path) {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  if (!bitmap || !read_rgb_rows(bitmap, &width, &height, &rgb)) return "the thumbnail could not be drawn";
  std::string temp = path + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  // mkstemp replaces the X's in place, hence the writable, null-terminated copy.
  const int fd = mkstemp(name.data());
  if (fd < 0) return std::string("cannot write beside ") + path + ": " + std::strerror(errno);
  std::FILE* file = fdopen(fd, "wb");
  if (!file) {
    // Saved first, since close and unlink may change errno.
    const int err = errno;
    close(fd);
    unlink(name.data());
    return std::string("cannot write ") + path + ": " + std::strerror(err);
  }
  const bool encoded = encode_png(file, width, height, rgb);
  // Closing flushes the last buffered bytes, so a full disk may show only here.
  const bool closed = std::fclose(file) == 0;
  if (!encoded || !closed) {
    unlink(name.data());
    return std::string("cannot write ") + path;
  }
  // mkstemp makes the file private; a thumbnail is as readable as any file the user makes.
  const mode_t mask = umask(0);
  // The umask can be read only by setting it, so it is put back at once; 022 gives mode 0644.
  umask(mask);
  chmod(name.data(), 0666 & ~mask);
  if (std::rename(name.data(), path.c_str()) != 0) {
    const int err = errno;
    unlink(name.data());
    return std::string("cannot write ") + path + ": " + std::strerror(err);
  }
  return {};
}
