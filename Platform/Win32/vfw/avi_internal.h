// The records behind the AVI handles, shared by the container code and the frame decompressor.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "win32_vfw.h"

struct AviSample {
  uint64_t offset = 0;  // of the sample's bytes in the file
  uint32_t length = 0;  // 0: a dropped frame, shown as the one before it
  DWORD flags = 0;
};

struct AviFile;

struct AviStream {
  AviFile* file = nullptr;
  int number = 0;
  AVISTREAMINFOW info{};
  std::vector<uint8_t> format;  // 'strf': for video a BITMAPINFOHEADER and its colour table
  std::vector<AviSample> samples;
  int references = 0;
};

struct AviFile {
  std::string path;
  std::string temporary_path;  // a file being written lives here until it is complete
  bool mode_write = false;
  bool writing = false;  // the headers are out; streams and formats are fixed
  std::ifstream in;
  std::fstream out;
  uint64_t written = 0;     // bytes of the file being written
  uint64_t movi_kind = 0;   // where the 'movi' code lies: index offsets count from it
  uint32_t micro_seconds_per_frame = 0;
  uint32_t max_bytes_per_second = 0;
  uint32_t flags = 0;
  uint32_t total_frames = 0;
  uint32_t suggested_buffer = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  bool have_main_header = false;
  int references = 1;
  std::vector<std::unique_ptr<AviStream>> streams;
};

namespace plat::vfw {

void release_file_reference(AviFile* file);
// One sample's stored bytes; false when it lies outside the file.
bool read_sample(AviStream& s, size_t index, std::vector<uint8_t>& out);

}  // namespace plat::vfw
