// The TIFF codec's working state: what the reader keeps of the image directory it chose, the
// strip reader that turns strips into rows, the strip decompressors' bit reader and LZW table,
// and the writer's strip bookkeeping. One record serves the whole process, so a TIFF file is
// read or written at a time, on the interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CmykImportConverter;

// A directory entry kept by its raw value bytes, so that its values can be taken at their own
// field type and byte order when they are needed.
struct TiffField {
  uint16_t type = 0;
  uint32_t count = 0;
  uint8_t value[4] = {};
};

struct TiffImageInfo {
  uint16_t new_subfile_type = 0;
  uint16_t subfile_type = 1;
  int32_t width = 0;   // kept wide so that a lying value is refused rather than wrapped
  int32_t height = 0;
  uint16_t bits_per_sample = 1;
  uint16_t compression = 1;
  uint16_t photometric = 0;
  TiffField strip_offsets;
  uint16_t samples_per_pixel = 1;
  uint32_t rows_per_strip = 0xFFFFFFFFu;  // all ones: unset
  TiffField strip_byte_counts;
  uint32_t x_resolution_offset = 0;
  uint16_t planar_configuration = 1;
  uint16_t resolution_unit = 2;
  uint16_t predictor = 1;
  uint32_t colour_map_offset = 0;
  uint32_t icc_offset = 0;
  uint32_t icc_count = 0;

  // Derived once the directory is accepted.
  bool full_colour = false;
  bool extra_samples = false;
  bool white_is_zero = false;
  bool palette = false;
  bool predictor_on = false;
  int planes = 1;
  int32_t levels = 2;
};

constexpr int kTiffMaxPlanes = 3;

struct TiffPlane {
  std::vector<uint32_t> offsets;
  size_t next_offset = 0;
  uint64_t stream_position = 0;  // where the plane's next uncompressed row starts
  std::vector<uint8_t> row;
  std::unique_ptr<uint8_t[]> compressed;
  size_t compressed_length = 0;  // bytes of the current strip actually in the file
  std::unique_ptr<uint8_t[]> lzw_output;
  size_t lzw_cursor = 0;
  size_t lzw_length = 0;  // bytes the strip decoded to
};

struct TiffBitReader {
  uint8_t current = 0;
  int unread = 0;  // bits of current not yet read
  const uint8_t* cursor = nullptr;  // the byte after current
};

struct TiffStripReader {
  int planes = 1;
  int32_t strips_per_plane = 0;
  uint32_t rows_per_strip = 0;
  int32_t rows_in_strip = 0;
  int32_t row_in_strip = 0;
  int32_t strip_index = -1;
  size_t sample_row_bytes = 0;  // rb
  size_t plane_row_bytes = 0;   // e
  size_t strip_size = 0;
  size_t strip_capacity = 0;    // strip size + 2000
  size_t largest_strip_count = 0;
  TiffPlane plane[kTiffMaxPlanes];
  // The strip input of the row decompressors.
  const uint8_t* cursor = nullptr;
  const uint8_t* start = nullptr;
  const uint8_t* end = nullptr;
  int32_t remaining = 0;
  TiffBitReader bits;
  uint8_t error = 0;
  uint8_t cut_short = 0;  // an uncompressed row ran past the end of the file
  std::vector<uint32_t> pixel_row;
  int32_t pixel_width = 0;
};

constexpr int kTiffLzwEntries = 4096;
constexpr size_t kTiffLzwStringSpace = 262144;

struct TiffLzwTable {
  uint16_t length[kTiffLzwEntries] = {};
  uint32_t start[kTiffLzwEntries] = {};  // offsets into the string space
  std::unique_ptr<uint8_t[]> space;
  size_t free_end = 0;
};

struct TiffWriteState {
  bool alpha = false;
  int32_t width = 0;
  int32_t bytes_per_row = 0;
  int32_t rows_per_strip = 0;
  int32_t strip_count = 0;
  int32_t full_strip_size = 0;
  int32_t strip_to_go = 0;
  int32_t strip_index = 0;
  uint32_t data_position = 0;
  std::vector<uint32_t> strip_offsets;
  std::vector<uint32_t> strip_byte_counts;
  std::vector<uint8_t> row_bytes;
  std::vector<uint32_t> pixels;
};

struct TiffCodecState {
  TiffImageInfo info;
  bool big_endian = false;
  uint64_t file_length = 0;
  uint32_t default_mask = 0xFF000000u;  // the default mask byte in bits 24-31
  uint32_t palette[256] = {};
  uint8_t grey_ramp[256] = {};
  bool cmyk_through_transform = false;
  CmykImportConverter* cmyk = nullptr;
  TiffStripReader strips;
  TiffLzwTable lzw;
  TiffWriteState write;
};

TiffCodecState& tiff_codec_state();
