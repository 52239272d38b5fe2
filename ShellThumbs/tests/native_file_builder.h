// Native files written byte by byte for the thumbnail reader's tests: a 64-byte header whose
// offset at 52 names the first resource record, then the records, and JPEGs of known colours.
#pragma once

#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "win32_strings.h"

namespace thumbtest {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
inline void put32(Bytes& b, uint32_t v) {
  put16(b, v >> 16);
  put16(b, v & 0xFFFF);
}

struct Resource {
  Resource(std::string t, uint16_t i, Bytes d, Bytes n = {}, uint32_t total = 0)
      : type(std::move(t)), id(i), data(std::move(d)), name(std::move(n)), total_length(total) {}
  std::string type;
  uint16_t id = 0;
  Bytes data;
  Bytes name;  // the padded name, as stored
  uint32_t total_length = 0;  // 0: computed
};

inline Bytes native_file(const std::vector<Resource>& resources, bool end_marker = true) {
  Bytes b(64, 0);
  b[0] = 0x00, b[3] = 0x05;  // the fields before 52 are not read
  if (!resources.empty()) b[55] = 64;
  for (const Resource& r : resources) {
    put32(b, r.total_length ? r.total_length : static_cast<uint32_t>(18 + r.name.size() + r.data.size()));
    for (char c : r.type) b.push_back(static_cast<uint8_t>(c));
    put16(b, r.id);
    put16(b, static_cast<uint32_t>(18 + r.name.size()));
    put32(b, static_cast<uint32_t>(r.data.size()));
    put16(b, static_cast<uint32_t>(r.name.size()));
    b.insert(b.end(), r.name.begin(), r.name.end());
    b.insert(b.end(), r.data.begin(), r.data.end());
  }
  if (end_marker && !resources.empty()) put32(b, 0);
  return b;
}

// A preview as the program stores it: rectangle, then pixels of first byte, red, green, blue.
inline Bytes preview_data(int16_t width, int16_t height, uint32_t xrgb) {
  Bytes b;
  put16(b, 0), put16(b, 0), put16(b, static_cast<uint16_t>(height)), put16(b, static_cast<uint16_t>(width));
  for (int i = 0; i < width * height; ++i) put32(b, xrgb);
  return b;
}

// A colour JPEG whose left half is one colour and right half another (RGB each), at best quality
// so that blocks well inside each half decode to their colour within a few levels.
inline Bytes jpeg_data(int width, int height, uint32_t left_rgb, uint32_t right_rgb, int components = 3) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = components;
  c.in_color_space = components == 3 ? JCS_RGB : components == 1 ? JCS_GRAYSCALE : JCS_CMYK;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * components);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t v = x < width / 2 ? left_rgb : right_rgb;
      for (int k = 0; k < components; ++k) row[static_cast<size_t>(x) * components + k] = static_cast<uint8_t>(v >> (16 - 8 * k));
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  Bytes b(out, out + size);
  std::free(out);
  jpeg_destroy_compress(&c);
  return b;
}

inline std::string temp_folder(const std::string& prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string t = std::string(base && base[0] ? base : "/tmp") + "/" + prefix + "XXXXXX";
  std::vector<char> name(t.begin(), t.end());
  name.push_back('\0');
  return mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}

inline std::string write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

inline std::wstring wide(const std::string& path) { return plat::from_utf8(path); }

}  // namespace thumbtest
