/*
 * Converts section headers and preview blocks between big-endian file order and memory order, and
 * opens a native file far enough to report its size and resolution. riffOpenFile reads 64 bytes,
 * swaps them, validates them and hands the stream and a copy of the header to a RiffFile. From
 * then on the answers come from that copy, and the stream is kept only to be released with the
 * file.
 */
#include "canvas_io.h"

#include <cstring>
#include <new>

namespace {

uint16_t swapped16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }
uint32_t swapped32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
// Goes through memcpy because the packed header puts 32-bit fields at offsets such as 14, which
// are not aligned.
void swap16_at(void* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  v = swapped16(v);
  std::memcpy(p, &v, 2);
}
void swap32_at(void* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  v = swapped32(v);
  std::memcpy(p, &v, 4);
}

// The header's layout by field width: 32-bit at 0, 14, 18, 22, 26, 52, 56, 60 and the float at
// 40; 16-bit at 4 to 12, 30 to 38 and 44 to 50.
constexpr int kWide[] = {0, 14, 18, 22, 26, 40, 52, 56, 60};
// The nine wide and fourteen narrow fields cover 36 + 28 = 64 bytes, so each header byte is
// swapped exactly once. A new field must go into one of the two tables.
constexpr int kNarrow[] = {4, 6, 8, 10, 12, 30, 32, 34, 36, 38, 44, 46, 48, 50};

// The smallest section a native file can start with; the canvas section always has a version
// of at least 0x20000 and some pixels.
constexpr uint32_t kOldestVersion = 0x20000;
constexpr uint32_t kNewestVersion = 0x2FFFF;

class RiffFile final : public IRiffFile {
 public:
  RiffFile(IDataStream* stream, const RiffImageHeader& header) : stream_(stream), header_(header) {}
  float Resolution() override { return getPictureResolution(&header_); }
  // Deletes the object, so the pointer is dead once this returns.
  void Release() override {
    if (stream_) stream_->Release();
    stream_ = nullptr;
    delete this;
  }
  void GetDimensions(int32_t* width, int32_t* height) override {
    if (width) *width = header_.width;
    if (height) *height = header_.height;
  }

 private:
  IDataStream* stream_;
  RiffImageHeader header_;
};

}  // namespace

void riffByteSwapHeader(RiffImageHeader* header) {
  if (!header) return;
  auto* bytes = reinterpret_cast<unsigned char*>(header);
  for (int offset : kWide) swap32_at(bytes + offset);
  for (int offset : kNarrow) swap16_at(bytes + offset);
}

float getPictureResolution(const RiffImageHeader* header) {
  if (!header) return 0.0f;
  const uint32_t fixed = (static_cast<uint32_t>(header->resolution_high) << 16) | header->resolution_low;
  return static_cast<float>(fixed / 65536.0);
}

void riffByteSwapPixMap(void* block, int32_t length) {
  if (!block || length < 8) return;
  auto* bytes = static_cast<unsigned char*>(block);
  for (int i = 0; i < 4; ++i) swap16_at(bytes + 2 * i);
  // Only whole pixels are converted: with a length of 14 the one at 8 is swapped and the last two
  // bytes stay.
  for (int32_t at = 8; at + 4 <= length; at += 4) swap32_at(bytes + at);
}

IRiffFile* riffOpenFile(IDataStream* stream) {
  if (!stream) return nullptr;
  RiffImageHeader header;
  stream->Seek(0, 0);
  stream->Read(&header, static_cast<int32_t>(sizeof header));
  // A failed read may leave the header unfilled, so this comes before any field is looked at.
  if (stream->Failed()) {
    stream->Release();
    return nullptr;
  }
  riffByteSwapHeader(&header);
  // The limits are in memory order and hold only after the swap.
  if (header.version < kOldestVersion || header.version > kNewestVersion || header.height <= 0 ||
      header.width <= 0) {
    stream->Release();
    return nullptr;
  }
  IRiffFile* file = new (std::nothrow) RiffFile(stream, header);
  // Without a file object nobody else would release the stream.
  if (!file) stream->Release();
  return file;
}
