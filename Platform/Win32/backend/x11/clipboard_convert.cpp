/*
 * Converts clipboard contents between Windows formats and the forms used on the X11 side: UTF-8
 * text, BMP files, PNG images and lists of file URIs. The functions share no state and can be
 * called in any order; apart from the text setter, which writes into the map it is given, they
 * return new data. Both BMP directions and the PNG writer rely on one header check to find a DIB's
 * pixels. Input that can't be converted gives an empty optional, while a bad URI is just left out
 * of the list.
 */
#include "x11/clipboard_convert.h"

#include <png.h>

#include <cstring>

#include "clipboard_formats.h"
#include "win32_strings.h"

namespace plat::x11 {

namespace {

// Little-endian on any host. The top byte is widened to unsigned first, since shifting it as an
// int could reach the sign bit. None of these four helpers checks bounds, so callers must have
// checked the size.
uint32_t rd32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void wr32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}
void wr16(std::vector<uint8_t>& v, size_t at, uint16_t x) {
  v[at] = static_cast<uint8_t>(x);
  v[at + 1] = static_cast<uint8_t>(x >> 8);
}

constexpr uint32_t kBiRgb = 0, kBiBitfields = 3;
constexpr size_t kFileHeader = 14, kInfoHeader = 40;

// Where the pixels of a packed DIB start; 0 when the header is not sound.
size_t dib_pixel_offset(const std::vector<uint8_t>& dib) {
  if (dib.size() < kInfoHeader) return 0;
  uint32_t header = rd32(&dib[0]);
  if (header < kInfoHeader || header > dib.size()) return 0;
  uint16_t bits = rd16(&dib[14]);
  uint32_t compression = rd32(&dib[16]);
  uint32_t used = rd32(&dib[32]);
  if (used > 256) return 0;
  // A zero colour count means a full palette at 8 bits or fewer: an 8-bit DIB with a 40-byte
  // header starts its pixels at 40 + 256 * 4 = 1064.
  size_t colors = used ? used : (bits <= 8 ? (1u << bits) : 0);
  // The three masks follow the header only when it is the 40-byte kind; longer headers hold them
  // inside and already count them in their size.
  size_t masks = (compression == kBiBitfields && header == kInfoHeader) ? 12 : 0;
  size_t off = header + masks + colors * 4;
  return off <= dib.size() ? off : 0;
}

}  // namespace

std::optional<std::string> clipboard_text_utf8(const ClipboardData& data) {
  // Unicode wins whenever present, even if it is empty; the ANSI text is read only when there is
  // no Unicode entry. An odd last byte is ignored.
  if (auto it = data.find(CF_UNICODETEXT); it != data.end()) {
    std::u16string units;
    for (size_t i = 0; i + 1 < it->second.size(); i += 2) {
      char16_t c = static_cast<char16_t>(it->second[i] | (it->second[i + 1] << 8));
      if (c == 0) break;
      units.push_back(c);
    }
    return to_utf8(from_utf16(units));
  }
  if (auto it = data.find(CF_TEXT); it != data.end()) {
    std::string bytes(it->second.begin(), it->second.end());
    bytes = bytes.substr(0, bytes.find('\0'));
    return to_utf8(widen(bytes, CP_ACP));
  }
  return std::nullopt;
}

void set_clipboard_text(ClipboardData& data, const std::string& utf8) {
  std::wstring text = from_utf8(utf8);
  std::u16string units = to_utf16(text);
  std::vector<uint8_t> wide;
  for (char16_t c : units) {
    wide.push_back(static_cast<uint8_t>(c));
    wide.push_back(static_cast<uint8_t>(c >> 8));
  }
  // Two zero bytes make one UTF-16 terminator, which the reader above stops at.
  wide.push_back(0);
  wide.push_back(0);
  data[CF_UNICODETEXT] = std::move(wide);
  std::string ansi = narrow(text, CP_ACP);
  std::vector<uint8_t> bytes(ansi.begin(), ansi.end());
  bytes.push_back(0);
  data[CF_TEXT] = std::move(bytes);
}

std::optional<std::vector<uint8_t>> dib_to_bmp_file(const std::vector<uint8_t>& dib) {
  size_t off = dib_pixel_offset(dib);
  if (!off) return std::nullopt;
  std::vector<uint8_t> file(kFileHeader + dib.size());
  file[0] = 'B';
  file[1] = 'M';
  wr32(file, 2, static_cast<uint32_t>(file.size()));
  // The offset counts from the start of the file, so the 14-byte file header is added: 54 for a
  // plain 24-bit DIB. The reserved bytes 6 to 9 stay zero from the vector's construction.
  wr32(file, 10, static_cast<uint32_t>(kFileHeader + off));
  std::memcpy(&file[kFileHeader], dib.data(), dib.size());
  return file;
}

std::optional<std::vector<uint8_t>> bmp_file_to_dib(const std::vector<uint8_t>& file) {
  if (file.size() < kFileHeader + kInfoHeader || file[0] != 'B' || file[1] != 'M') return std::nullopt;
  std::vector<uint8_t> dib(file.begin() + kFileHeader, file.end());
  if (!dib_pixel_offset(dib)) return std::nullopt;
  return dib;
}

std::optional<std::vector<uint8_t>> png_to_dib(const std::vector<uint8_t>& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
  // Must come after the begin call, which fills in the format found in the PNG. From here until
  // the finish call, an early return has to free the image.
  image.format = PNG_FORMAT_BGRA;
  if (image.width == 0 || image.height == 0 || image.width > 32768 || image.height > 32768) {
    png_image_free(&image);
    return std::nullopt;
  }
  size_t stride = static_cast<size_t>(image.width) * 4;
  std::vector<uint8_t> dib(kInfoHeader + stride * image.height);
  // A negative stride makes libpng write the rows bottom-up, as a DIB keeps them; it is given the
  // start of the pixels and finds the last row itself.
  if (!png_image_finish_read(&image, nullptr, &dib[kInfoHeader], -static_cast<png_int_32>(stride), nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  // A bitmap's fourth byte is no transparency to whoever takes it: a clear pixel would show the
  // colour it happens to hold (black, mostly). The picture is given as it looks on white paper.
  for (size_t i = kInfoHeader; i + 3 < dib.size(); i += 4) {
    const uint32_t a = dib[i + 3];
    // Blends over white, with 127 added to round to nearest: black at alpha 128 gives (0 + 255 *
    // 127 + 127) / 255 = 127, and at alpha 0 gives 255.
    for (size_t k = 0; k < 3; ++k) dib[i + k] = static_cast<uint8_t>((dib[i + k] * a + 255 * (255 - a) + 127) / 255);
    dib[i + 3] = 0xFF;
  }
  wr32(dib, 0, kInfoHeader);
  wr32(dib, 4, image.width);
  // A positive height marks the rows as bottom-up, matching the negative stride used above.
  wr32(dib, 8, image.height);
  wr16(dib, 12, 1);
  wr16(dib, 14, 32);
  wr32(dib, 16, kBiRgb);
  wr32(dib, 20, static_cast<uint32_t>(stride * image.height));
  wr32(dib, 24, 2835);  // 72 dpi
  wr32(dib, 28, 2835);
  return dib;
}

std::optional<std::vector<uint8_t>> dib_to_png(const std::vector<uint8_t>& dib) {
  size_t off = dib_pixel_offset(dib);
  if (!off) return std::nullopt;
  int32_t width = static_cast<int32_t>(rd32(&dib[4]));
  int32_t height = static_cast<int32_t>(rd32(&dib[8]));
  uint16_t bits = rd16(&dib[14]);
  uint32_t compression = rd32(&dib[16]);
  if (width <= 0 || height == 0 || (bits != 24 && bits != 32) || compression != kBiRgb) return std::nullopt;
  bool bottom_up = height > 0;
  uint32_t rows = static_cast<uint32_t>(bottom_up ? height : -height);
  // DIB rows are padded to 4 bytes: 3 pixels at 24 bits take 9 bytes but a stride of 12.
  size_t src_stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  if (off + src_stride * rows > dib.size()) return std::nullopt;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3 * rows);
  for (uint32_t y = 0; y < rows; ++y) {
    const uint8_t* src = &dib[off + src_stride * (bottom_up ? rows - 1 - y : y)];
    for (int32_t x = 0; x < width; ++x) {
      // Swaps BGR to RGB; at 32 bits the fourth byte is skipped, so the PNG is always opaque.
      const uint8_t* p = src + x * (bits / 8);
      uint8_t* d = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      d[0] = p[2];
      d[1] = p[1];
      d[2] = p[0];
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = rows;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // The first call, with no buffer, only finds the size needed; the second writes the data and
  // sets the size to the bytes used.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return std::nullopt;
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr)) return std::nullopt;
  out.resize(size);
  return out;
}

std::vector<std::string> paths_from_uri_list(const std::string& list) {
  std::vector<std::string> paths;
  size_t pos = 0;
  while (pos < list.size()) {
    size_t end = list.find('\n', pos);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\0')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.compare(0, 5, "file:") != 0) continue;
    std::string rest = line.substr(5);
    if (rest.compare(0, 2, "//") == 0) {
      size_t slash = rest.find('/', 2);
      if (slash == std::string::npos) continue;
      std::string host = rest.substr(2, slash - 2);
      if (!host.empty() && host != "localhost") continue;  // another machine's file
      rest = rest.substr(slash);
    }
    std::string path;
    bool bad = false;
    for (size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == '%') {
        auto hex = [](char c) -> int {
          if (c >= '0' && c <= '9') return c - '0';
          if (c >= 'a' && c <= 'f') return c - 'a' + 10;
          if (c >= 'A' && c <= 'F') return c - 'A' + 10;
          return -1;
        };
        int hi = i + 2 < rest.size() ? hex(rest[i + 1]) : -1;
        int lo = i + 2 < rest.size() ? hex(rest[i + 2]) : -1;
        // A broken or cut-off escape drops the whole entry, as does %00, since a zero byte would
        // end the path early for C functions. %20 gives 2 * 16 + 0 = 32, a space.
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) {
          bad = true;
          break;
        }
        path += static_cast<char>(hi * 16 + lo);
        i += 2;
      } else {
        path += rest[i];
      }
    }
    if (!bad && !path.empty() && path[0] == '/') paths.push_back(path);
  }
  return paths;
}

}  // namespace plat::x11
