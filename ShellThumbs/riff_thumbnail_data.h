// The small picture a native document keeps for previews, read without the painting program:
// the file's resource list is walked for the composite JPEG ('TJPG'), else the raw preview
// ('RETP'), and the result is rows of 4-byte pixels (blue, green, red, a fourth byte that nothing
// reads), top row first, from which thumbnail bitmaps and icons are drawn with a badge.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "riff_file_data_stream.h"
#include "win32_types.h"

// The first 60 bytes of a native file, big-endian in the file and in machine order here. Only the
// resource-list offset is used; nothing else, not even a signature, is tested.
struct RiffFileHeader {
  uint32_t version = 0;        // 0
  uint16_t words_4[5] = {};    // 4, 6, 8, 10, 12
  uint32_t longs_14[4] = {};   // 14, 18, 22, 26
  uint16_t words_30[5] = {};   // 30, 32, 34, 36, 38
  uint32_t long_40 = 0;        // 40
  uint16_t words_44[4] = {};   // 44, 46, 48, 50
  uint32_t resource_offset = 0;  // 52: the first resource record; 0 when there is none
  uint32_t next_offset = 0;    // 56
};
constexpr int32_t kRiffFileHeaderBytes = 60;
// From the file's bytes, field by field.
RiffFileHeader riff_file_header_from_bytes(const uint8_t (&bytes)[kRiffFileHeaderBytes]);

// The 18-byte head of every resource record, in machine order.
struct RiffResourceHeader {
  uint32_t total_length = 0;  // header, padded name and data; 0 ends the list
  uint32_t type = 0;
  uint16_t id = 0;
  uint16_t data_offset = 0;   // not used: the data follows the padded name
  uint32_t data_length = 0;
  int16_t name_length = 0;    // the padded name's length
};
constexpr int32_t kRiffResourceHeaderBytes = 18;
RiffResourceHeader riff_resource_header_from_bytes(const uint8_t (&bytes)[kRiffResourceHeaderBytes]);

constexpr uint32_t riff_fourcc(const char (&s)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(s[0])) << 24) | (static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(s[3]));
}

struct FreeBlock {
  void operator()(uint8_t* p) const { std::free(p); }
};
using OwnedBlock = std::unique_ptr<uint8_t, FreeBlock>;

class CRiffThumbnailData {
 public:
  CRiffThumbnailData() = default;
  CRiffThumbnailData(const CRiffThumbnailData&) = delete;
  CRiffThumbnailData& operator=(const CRiffThumbnailData&) = delete;
  ~CRiffThumbnailData();

  // True when a thumbnail was found. The file stays open, shared, until the object goes; a second
  // load reopens it.
  bool load_native_thumbnail(const wchar_t* path);
  // The data of the first resource of the type with identifier 0, in a new block the caller owns
  // (at least as large as the padded name, whose bytes it was read through). False when absent.
  bool find_resource(uint32_t type, OwnedBlock* buffer, uint32_t* size);

  virtual int32_t rewind_rows();
  // The next row, or null past the last.
  virtual const uint8_t* next_row();
  // 1 past the last row; else copies the row into the buffer and returns 0.
  virtual int32_t copy_next_row(void* buffer);
  virtual int32_t row_bytes(int32_t* out);

  // The edge at which to fetch the badge for a thumbnail of edge s: a quarter of it at most, and
  // no more than half the image's short side there.
  uint16_t badge_size(uint16_t s) const;
  // A bitmap the caller owns, or null without pixels. Without keep shape it is fitted to the
  // image's proportion, its longer side as requested.
  HBITMAP make_thumbnail_bitmap(int32_t cx, int32_t cy, bool keep_shape);
  // A square icon the caller owns, the image centred in it, or null.
  HICON make_thumbnail_icon(uint16_t size);

  // The badge is owned: replacing it destroys the one held before.
  void set_badge_icon(HICON icon);
  HICON badge_icon() const { return badge_icon_; }

  const uint8_t* pixels() const { return pixels_; }
  uint16_t width() const { return width_; }
  uint16_t height() const { return height_; }
  int32_t bytes_per_row() const { return row_bytes_; }
  const RiffFileHeader& file_header() const { return file_header_; }

 private:
  double proportion() const { return static_cast<double>(width_) / static_cast<double>(height_); }
  void convert_preview(uint32_t size);

  OwnedBlock resource_buffer_;
  uint8_t* pixels_ = nullptr;
  uint16_t height_ = 0;
  uint16_t width_ = 0;
  uint16_t row_cursor_ = 0;
  int32_t row_bytes_ = 0;
  RiffFileHeader file_header_;
  RIFF_FileDataStream stream_;
  HICON badge_icon_ = nullptr;
};
