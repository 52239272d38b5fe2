#include "files/open_preview.h"

#include <climits>
#include <cstdio>
#include <fstream>

#include "app/text/string_lists.h"
#include "files/file_paths.h"
#include "files/formats/avi/avi_movies.h"
#include "files/formats/bmp/bmp_files.h"
#include "files/formats/pcx/pcx_files.h"
#include "files/formats/pict/pict_reader.h"
#include "files/formats/png/png_files.h"
#include "files/formats/psd/psd_reader.h"
#include "files/formats/tga/tga_files.h"
#include "files/formats/tiff/tiff_reader.h"
#include "files/formats/xkd/xkd_files.h"
#include "files/movies/movie_frames.h"
#include "files/native/native_preview.h"
#include "files/web/gif_reader.h"
#include "files/web/jpeg_reading.h"
#include "tbx_basics.h"
#include "tbx_memory.h"
#include "tbx_stdfile.h"

namespace {

constexpr uint32_t kSizeLine = 1097;
constexpr uint32_t kBytesLine = 1098;
constexpr uint32_t kFramesLine = 1099;
constexpr int16_t kSizeFormat = 102;
constexpr int16_t kBytesFormat = 103;
constexpr int16_t kFramesFormat = 311;

struct Description {
  uint32_t type;
  int16_t list;
  int16_t item;
};
constexpr Description kDescriptions[] = {
    {fourcc("8BPS"), 1, 208}, {fourcc("AVI "), 1, 361}, {fourcc("BMP "), 1, 109}, {fourcc("KWFS"), 1, 303},
    {fourcc("GIFf"), 1, 407}, {fourcc("JPEG"), 1, 414}, {fourcc("MooV"), 1, 304}, {fourcc("PCX "), 1, 110},
    {fourcc("PICT"), 1, 107}, {fourcc("PNGf"), 1, 108}, {fourcc("RIFF"), 1, 105}, {fourcc("TIFF"), 1, 106},
    {fourcc("TPIC"), 1, 111}, {fourcc("XKD "), 400, 236},
};
constexpr uint32_t kPreviewTypes[] = {fourcc("RIFF"), fourcc("TIFF"), fourcc("PNGf"), fourcc("8BPS"), fourcc("BMP "),
                                      fourcc("PCX "), fourcc("TPIC"), fourcc("GIFf"), fourcc("JPEG"), fourcc("EPSF"),
                                      fourcc("PICT"), fourcc("XKD "), fourcc("KWFS"), fourcc("MooV"), fourcc("AVI ")};

std::string text_of(int16_t list, int16_t item) {
  std::wstring w;
  if (!get_indexed_wstring(w, list, item)) return {};
  return TQZStringUTF8(w);
}

// The pattern with its numbers put in, one "%d" or "%ld" after the other.
std::string filled(std::string pattern, std::initializer_list<long long> values) {
  for (long long v : values) {
    size_t at = pattern.find("%ld");
    size_t width = 3;
    if (at == std::string::npos) {
      at = pattern.find("%d");
      width = 2;
    }
    if (at == std::string::npos) break;
    pattern.replace(at, width, std::to_string(v));
  }
  return pattern;
}

// Each format's size probe over the open file; a probe leaves the outputs as they are (or 0)
// when the file is not of its format.
using StreamProbe = void (*)(std::istream& in, int16_t* height, int16_t* width);
struct ProbeEntry {
  uint32_t type;
  StreamProbe probe;
};
void psd_size(std::istream& in, int16_t* height, int16_t* width) { psd_probe_size(in, 0, 0, 0, height, width); }
constexpr ProbeEntry kStreamProbes[] = {
    {fourcc("TIFF"), tiff_probe},     {fourcc("PNGf"), png_probe_size}, {fourcc("8BPS"), psd_size},
    {fourcc("BMP "), bmp_probe_size}, {fourcc("PCX "), pcx_probe_size}, {fourcc("TPIC"), tga_probe_size},
    {fourcc("PICT"), probe_pict_file}, {fourcc("GIFf"), gif_probe_size},
};
// The probes whose decoders open the file by its path themselves.
using PathProbe = void (*)(const std::string& path, int16_t* height, int16_t* width);
struct PathProbeEntry {
  uint32_t type;
  PathProbe probe;
};
void xkd_size(const std::string& path, int16_t* height, int16_t* width) { xkd_probe_size(path.c_str(), height, width); }
constexpr PathProbeEntry kPathProbes[] = {{fourcc("XKD "), xkd_size}, {fourcc("JPEG"), jpeg_probe_size}};

}  // namespace

OpenPreviewLines open_preview_lines(uint32_t type, int32_t width, int32_t height, int32_t frames) {
  OpenPreviewLines lines;
  lines.size = filled(text_of(1, kSizeFormat), {width, height});
  const long long kb = (4LL * width * height * frames + 1023) / 1024;
  lines.bytes = filled(text_of(1, kBytesFormat), {kb});
  for (const Description& d : kDescriptions)
    if (d.type == type) lines.bytes += "  " + text_of(d.list, d.item);
  if (type == fourcc("AVI ") || type == fourcc("KWFS") || type == fourcc("MooV"))
    lines.frames = filled(text_of(1, kFramesFormat), {frames});
  return lines;
}

void probe_open_preview_file(uint32_t type, const std::string& path, int32_t* width, int32_t* height,
                             int32_t* frames) {
  int16_t h = 0, w = 0;
  if (type == fourcc("RIFF")) {
    std::fstream in(path, std::ios::in | std::ios::binary);
    if (in) read_native_dimensions(in, width, height);
    return;
  }
  if (type == fourcc("AVI ")) {
    get_avi_file_info(TQZStringUTF8(path), &h, &w, frames);
  } else if (type == fourcc("KWFS")) {
    std::ifstream in(path, std::ios::binary);
    uint32_t count = 0;
    if (in) read_frame_stack_header(in, &h, &w, &count);
    if (count > 0 && count <= INT32_MAX) *frames = static_cast<int32_t>(count);
  } else {
    // QuickTime movies are not read by this program, so they keep the sizes the caller set.
    for (const ProbeEntry& e : kStreamProbes) {
      if (e.type != type) continue;
      std::ifstream in(path, std::ios::binary);
      if (in) e.probe(in, &h, &w);
    }
    for (const PathProbeEntry& e : kPathProbes)
      if (e.type == type) e.probe(path, &h, &w);
  }
  if (h > 0 && w > 0) {
    *width = w;
    *height = h;
  }
}

void draw_open_preview(HWND dialog, uint32_t type, int16_t volume, uint32_t folder_id, const unsigned char* name,
                       uint32_t* drawn_type) {
  if (drawn_type) *drawn_type = type;
  bool known = false;
  for (uint32_t t : kPreviewTypes) known = known || t == type;
  if (!name || name[0] == 0 || !known) {
    for (uint32_t line : {kSizeLine, kBytesLine, kFramesLine}) tbx_file_dialog_set_item_text(dialog, line, "");
    return;
  }
  int32_t width = 0, height = 0;
  int32_t frames = 1;
  TQZStringUTF8 path;
  if (path_from_folder_and_name(path, volume, folder_id, name))
    probe_open_preview_file(type, static_cast<std::string>(path), &width, &height, &frames);
  const OpenPreviewLines lines = open_preview_lines(type, width, height, frames);
  tbx_file_dialog_set_item_text(dialog, kSizeLine, lines.size.c_str());
  tbx_file_dialog_set_item_text(dialog, kBytesLine, lines.bytes.c_str());
  tbx_file_dialog_set_item_text(dialog, kFramesLine, lines.frames.c_str());
}
