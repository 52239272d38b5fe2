/*
 * Fills the preview pane for a selected file: draw_open_preview turns the selection into a path,
 * has the file probed for its size, takes the stored picture of a native file, then paints that
 * picture or a notice and sets the three text lines. Sizes come from tables that pair a
 * four-character type with a probe, so a new format needs entries in the type, description and
 * probe tables. A probe that fails leaves the starting values in place. The one state kept between
 * calls is the caller's record of the last selection drawn.
 */
#include "files/open_preview.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdio>
#include <fstream>

#include "app/files/volumes.h"
#include "app/graphics/pixmaps.h"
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
#include "gdi.h"
#include "QZCharset.h"
#include "tbx_basics.h"
#include "tbx_picture.h"
#include "tbx_port.h"
#include "tbx_memory.h"
#include "tbx_stdfile.h"

namespace {

constexpr uint32_t kSizeLine = 1097;
constexpr uint32_t kBytesLine = 1098;
constexpr uint32_t kFramesLine = 1099;
// Items of string list 1: three patterns for filled, and the plain notice painted where a picture
// would be.
constexpr int16_t kSizeFormat = 102;
constexpr int16_t kBytesFormat = 103;
constexpr int16_t kFramesFormat = 311;
constexpr int16_t kNoPreviewText = 104;
constexpr int32_t kPictureSide = kOpenPreviewSide - 2;

// The list is kept beside the item because the XKD entry takes its text from list 400, the others
// from list 1.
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
// A type outside this table gets blank lines and is not probed. EPSF stands here without a
// description, so its second line holds the KB figure alone.
constexpr uint32_t kPreviewTypes[] = {fourcc("RIFF"), fourcc("TIFF"), fourcc("PNGf"), fourcc("8BPS"), fourcc("BMP "),
                                      fourcc("PCX "), fourcc("TPIC"), fourcc("GIFf"), fourcc("JPEG"), fourcc("EPSF"),
                                      fourcc("PICT"), fourcc("XKD "), fourcc("KWFS"), fourcc("MooV"), fourcc("AVI ")};

// A string that is not found gives an empty text, which just leaves its part of a line out.
std::string text_of(int16_t list, int16_t item) {
  std::wstring w;
  if (!get_indexed_wstring(w, list, item)) return {};
  return TQZStringUTF8(w);
}

// The pattern with its numbers put in, one "%d" or "%ld" after the other.
std::string filled(std::string pattern, std::initializer_list<long long> values) {
  // Each search starts at the front again, which works because the digits put in hold no percent
  // sign. A pattern that mixes both kinds gets its "%ld" places filled before its "%d" ones.
  for (long long v : values) {
    size_t at = pattern.find("%ld");
    size_t width = 3;
    if (at == std::string::npos) {
      at = pattern.find("%d");
      width = 2;
    }
    // Values left over when the pattern has no more places are dropped.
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
// Gives the PSD probe, which takes three more arguments, the signature the table needs.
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
  // Four bytes a pixel over all frames, rounded up to whole KB: 100 by 50 with one frame is 20000
  // bytes, and (20000 + 1023) / 1024 gives 20. Starting with 4LL makes the whole product 64-bit;
  // 30000 by 30000 is already 3.6 billion bytes, more than an int32_t holds.
  const long long kb = (4LL * width * height * frames + 1023) / 1024;
  lines.bytes = filled(text_of(1, kBytesFormat), {kb});
  for (const Description& d : kDescriptions)
    if (d.type == type) lines.bytes += "  " + text_of(d.list, d.item);
  // For other types the text stays empty, which blanks the third line when it is set.
  if (type == fourcc("AVI ") || type == fourcc("KWFS") || type == fourcc("MooV"))
    lines.frames = filled(text_of(1, kFramesFormat), {frames});
  return lines;
}

// Native dimensions go straight into the caller's 32-bit values. The other types go through the
// 16-bit h and w, copied out at the end only when both are positive, so a probe that finds just
// one of them changes neither.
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
    // A count of 0, or one too large for the signed result, leaves the caller's frame count as it
    // was.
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

namespace {

// The native file's own preview picture (the caller frees it), or null.
TbxHandle stored_preview(const OpenSelection& selection, const std::string& path) {
  if (selection.type != fourcc("RIFF")) return nullptr;
  FileLocation location{};
  if (make_folder_file_spec(selection.volume, selection.folder, selection.name, &location) != 0) return nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  TbxHandle picture = nullptr;
  // The picture itself tells the outcome: it starts null and stays null unless the reader sets it.
  read_native_preview(in, location, &picture);
  return picture;
}

// The picture fitted into the square inside the border with its aspect kept, centred.
void draw_preview_picture(HDC dc, const RECT& inner, TbxHandle picture) {
  // A handle shorter than the header would make the copy below read past its end.
  if (tbx_get_handle_size(picture) < kTbxPictureHeaderBytes) return;
  TbxPictureHeader header;
  std::memcpy(&header, *picture, sizeof header);
  const int32_t width = header.picFrame.right - header.picFrame.left;
  const int32_t height = header.picFrame.bottom - header.picFrame.top;
  if (width <= 0 || height <= 0) return;
  // The longer side becomes 120 and the other follows: 300 by 200 gives 120 by 80, and 60 by 30 is
  // enlarged to 120 by 60. For 1000 by 2 the short side works out as 0, so it is raised to 1 to
  // keep the map from being empty.
  const int32_t longer = std::max(width, height);
  const auto w = static_cast<int16_t>(std::max(1, width * kPictureSide / longer));
  const auto h = static_cast<int16_t>(std::max(1, height * kPictureSide / longer));
  TbxPixMapHandle map = new_pixmap32(h, w);
  if (!map) return;
  auto* pixels = static_cast<uint32_t*>((*map)->baseAddr);
  // White goes in first so that parts the picture does not paint match the pane. The fill and the
  // later copy to dc both take the rows as exactly w pixels long.
  std::fill(pixels, pixels + static_cast<size_t>(w) * h, 0x00FFFFFFu);
  // The current port is remembered before the offscreen one replaces it. It must be current again
  // before the local port is closed, or drawing elsewhere would go to a closed port.
  TbxCGrafPort* saved = tbx_current_port();
  TbxGDHandle device = push_offscreen_device();
  TbxCGrafPort port{};
  tbx_open_offscreen_port(&port, map);
  tbx_set_current_port(&port);
  const ShortRect bounds{0, 0, h, w};
  tbx_clip_rect(&bounds);
  tbx_draw_picture_in_rect(picture, &bounds);
  tbx_set_current_port(saved);
  tbx_close_port(&port);
  pop_offscreen_device(device);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // rows top down, as the map keeps them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Half the unused space goes on each side: the 120 by 80 picture starts 20 pixels down and 0
  // across.
  const int x = inner.left + (kPictureSide - w) / 2, y = inner.top + (kPictureSide - h) / 2;
  SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0, static_cast<UINT>(h), pixels, &info,
                    DIB_RGB_COLORS);
  // Only now, since pixels points into the map and the copy to dc reads from it.
  dispose_pixmap32(map);
}

}  // namespace

void draw_open_preview(HWND dialog, HDC dc, const RECT& area, const OpenSelection& selection, OpenSelection* drawn) {
  // An unchanged selection returns before any file is opened. The record is updated before the
  // drawing, so a failed probe is not tried again for the same selection.
  if (drawn) {
    if (selection == *drawn) return;
    *drawn = selection;
  }
  RECT inner{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
  if (dc) FillRect(dc, &inner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  bool known = false;
  // The lines are cleared for an empty name or an unlisted type, so those of the file selected
  // before do not remain.
  for (uint32_t t : kPreviewTypes) known = known || t == selection.type;
  if (selection.name[0] == 0 || !known) {
    for (uint32_t line : {kSizeLine, kBytesLine, kFramesLine}) tbx_file_dialog_set_item_text(dialog, line, "");
    return;
  }
  // When no path can be made or the probe fails, these values reach the lines: 0 by 0, 0 KB and,
  // for a movie type, 1 frame.
  int32_t width = 0, height = 0;
  int32_t frames = 1;
  TQZStringUTF8 path;
  TbxHandle picture = nullptr;
  if (path_from_folder_and_name(path, selection.volume, selection.folder, selection.name)) {
    probe_open_preview_file(selection.type, static_cast<std::string>(path), &width, &height, &frames);
    picture = stored_preview(selection, static_cast<std::string>(path));
  }
  // With a null dc nothing is painted, but the picture is still freed and the lines are still set.
  if (dc && picture) {
    draw_preview_picture(dc, inner, picture);
  } else if (dc) {
    std::wstring text;
    get_indexed_wstring(text, 1, kNoPreviewText);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.c_str(), -1, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (picture) tbx_free_handle(picture);
  const OpenPreviewLines lines = open_preview_lines(selection.type, width, height, frames);
  tbx_file_dialog_set_item_text(dialog, kSizeLine, lines.size.c_str());
  tbx_file_dialog_set_item_text(dialog, kBytesLine, lines.bytes.c_str());
  tbx_file_dialog_set_item_text(dialog, kFramesLine, lines.frames.c_str());
}
