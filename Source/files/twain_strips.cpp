/*
 * Builds a new canvas from strips of samples that arrive in any position and size. One shared
 * state holds the target canvas and a row buffer: twain_begin_picture fills it, the strip
 * functions clip each strip against it and write through the colour plane, and twain_end_picture
 * empties it and hands the canvas to a window or releases it. Strips that come while there is no
 * target are dropped.
 */
#include "files/twain_strips.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "QZCharset.h"
#include "PicDB/picture_database.h"
#include "app/files/volumes.h"
#include "app/text/string_lists.h"
#include "content/contents_manager.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser.h"
#include "files/saved_sf_state.h"
#include "files/twain_transfer.h"
#include "QZFile.h"
#include "rip.h"
#include "tbx_memory.h"
#include "Tiles/tile_manager.h"
#include "windows/document_lifecycle.h"

namespace {

// The part of a strip that lies on the canvas: its first column and row there, how many of each,
// and how far into the strip's samples they start.
struct StripPlace {
  int32_t x = 0, y = 0, columns = 0, rows = 0;
  int32_t skip_columns = 0, skip_rows = 0;
};

// Callers test rows for 0 to learn that nothing is visible, or that there is no target; the skip
// counts may be set even then.
StripPlace place_strip(const TwainStripState& s, int16_t columns, int16_t x_offset, int16_t rows, int16_t y_offset) {
  StripPlace p;
  if (!s.target) return p;
  const int32_t width = s.target->width, height = s.target->height;
  int32_t x = x_offset, y = y_offset, c = columns, r = rows;
  // A strip of 5 columns at offset -2 on a canvas 4 wide skips 2 samples and puts the other 3 at
  // column 0.
  if (x < 0) p.skip_columns = -x, c += x, x = 0;
  if (y < 0) p.skip_rows = -y, r += y, y = 0;
  // The row buffer's size is a limit too, because the strip functions write this many pixels into
  // it.
  c = std::min({c, width - x, static_cast<int32_t>(s.row.size())});
  r = std::min(r, height - y);
  if (c <= 0 || r <= 0) return p;
  p.x = x, p.y = y, p.columns = c, p.rows = r;
  return p;
}

IPictureDatabase* colour_plane(const TwainStripState& s) { return s.target->plane_database(plane_colour); }

// The acquired picture is an untitled document of the folder the file dialogs are in, so that
// its first save is offered where the user works, never in the program's own folder; while the
// dialogs name no folder it belongs to the user's content folder, as a new document does.
std::string acquired_document_path(const std::string& name) {
  int16_t volume = 0;
  uint32_t folder_id = 0;
  get_standard_dialog_folder(&volume, &folder_id);
  TQZStringUTF8 folder;
  // The dialog folder's volume is stored negated, so the sign is turned back for the path lookup;
  // 0 means no folder is set.
  if (volume != 0 && folder_path_from_location(folder, static_cast<int16_t>(-volume), folder_id) == 0 && !folder.Empty()) {
    std::string path = folder.StrGet();
    if (path.back() != TQZFile::fgSeparator) path += TQZFile::fgSeparator;
    return path + name;
  }
  return ContentsManager::Instance()->GetFolderPath(kUserContentFolder).StrGet() + name;
}

}  // namespace

TwainStripState& twain_strip_state() {
  static TwainStripState state;
  return state;
}

bool twain_begin_picture(int16_t width, int16_t height, int32_t resolution) {
  TwainStripState& s = twain_strip_state();
  // The state changes only once the canvas exists, so a refused size or a failed creation leaves
  // it as it was.
  if (width < 1 || height < 1) return false;
  std::wstring name;
  get_indexed_wstring(name, kTwainDocumentNameList, kTwainDocumentNameItem);
  const std::string path = acquired_document_path(w_to_utf8(name));
  // 150 << 16 gives 150.0. Zero and negative values fall under the 1.0 test as well and become 72.
  double ppi = resolution / 65536.0;
  if (ppi < 1.0) ppi = 72.0;
  canvas* c = create_document_canvas(width, height, path, ppi, 1, 1, 1, 0x00FFFFFF, true);
  if (!c) return false;
  s.target = c;
  s.row.assign(static_cast<size_t>(std::max(width, height)), 0u);
  return true;
}

void* twain_alloc_transfer_buffer(uint32_t minimum, uint32_t preferred, uint32_t* size) {
  ITileManager& tiles = IRIP::GetTileManager();
  // The allocator takes a signed 32-bit size, so 0 and anything above 0x7FFFFFFF are refused
  // before the cast.
  const auto try_block = [](uint32_t bytes) -> void* {
    return bytes > 0 && bytes <= 0x7FFFFFFFu ? tbx_alloc_block(static_cast<int32_t>(bytes)) : nullptr;
  };
  if (tiles.memory_prep(preferred))
    if (void* block = try_block(preferred)) {
      if (size) *size = preferred;
      return block;
    }
  // If there is still no room for the preferred size, the minimum is tried first, then the
  // preferred size anyway, then the minimum again. The size reported is that of the block really
  // obtained.
  uint32_t wanted = tiles.memory_prep(preferred) ? preferred : 0;
  wanted = std::max(wanted, minimum);
  for (uint32_t bytes : {wanted, preferred, minimum})
    if (void* block = try_block(bytes)) {
      if (size) *size = bytes;
      return block;
    }
  if (size) *size = 0;
  return nullptr;
}

void twain_put_gray_or_plane_strip(int16_t columns, int16_t x_offset, int16_t rows, int16_t y_offset,
                                   int16_t bytes_per_row, const uint8_t* samples, int16_t plane) {
  TwainStripState& s = twain_strip_state();
  if (!samples || plane < -1 || plane > 2) return;
  const StripPlace p = place_strip(s, columns, x_offset, rows, y_offset);
  if (p.rows == 0) return;
  IPictureDatabase* pixels = colour_plane(s);
  // Planes 0, 1 and 2 go to shifts 16, 8 and 0, the red, green and blue bytes of a pixel.
  const int shift = plane == -1 ? 0 : 8 * (2 - plane);
  // bytes_per_row may exceed the columns, so padding at the end of a row is stepped over.
  const uint8_t* line = samples + static_cast<ptrdiff_t>(p.skip_rows) * bytes_per_row + p.skip_columns;
  for (int32_t r = 0; r < p.rows; ++r, line += bytes_per_row) {
    const int16_t y = static_cast<int16_t>(p.y + r);
    uint32_t* out = s.row.data();
    if (plane == -1) {
      // Multiplying by 0x010101 copies the grey into all three colours: 0x80 becomes 0xFF808080.
      for (int32_t i = 0; i < p.columns; ++i) out[i] = 0xFF000000u + uint32_t{line[i]} * 0x010101u;
    } else {
      // The row is read back first because each plane comes in strips of its own; without this,
      // writing green would wipe out the red already stored. For plane 0 the mask is 0xFF00FFFF,
      // which keeps alpha, green and blue.
      pixels->pb_get(y, static_cast<int16_t>(p.x), static_cast<int16_t>(p.columns), out);
      const uint32_t keep = ~(0xFFu << shift);
      for (int32_t i = 0; i < p.columns; ++i) out[i] = (out[i] & keep) | uint32_t{line[i]} << shift;
    }
    pixels->pb_put(y, static_cast<int16_t>(p.x), static_cast<int16_t>(p.columns), out);
  }
}

void twain_put_rgb_strip(int16_t columns, int16_t x_offset, int16_t rows, int16_t y_offset, int16_t bytes_per_row,
                         const uint8_t* samples) {
  TwainStripState& s = twain_strip_state();
  if (!samples) return;
  const StripPlace p = place_strip(s, columns, x_offset, rows, y_offset);
  if (p.rows == 0) return;
  IPictureDatabase* pixels = colour_plane(s);
  const uint8_t* line = samples + static_cast<ptrdiff_t>(p.skip_rows) * bytes_per_row + 3 * p.skip_columns;
  for (int32_t r = 0; r < p.rows; ++r, line += bytes_per_row) {
    uint32_t* out = s.row.data();
    for (int32_t i = 0; i < p.columns; ++i) {
      const uint8_t* rgb = line + 3 * i;
      out[i] = 0xFF000000u + uint32_t{rgb[0]} * 0x10000u + uint32_t{rgb[1]} * 0x100u + rgb[2];
    }
    pixels->pb_put(static_cast<int16_t>(p.y + r), static_cast<int16_t>(p.x), static_cast<int16_t>(p.columns), out);
  }
}

int16_t twain_end_picture(int16_t, bool show) {
  TwainStripState& s = twain_strip_state();
  canvas* c = s.target;
  // Cleared before the window is opened or the canvas released, so the shared state never points
  // to a canvas that has been given away. A second call finds no target and does nothing.
  s = TwainStripState{};
  if (!c) return 0;
  // The window, when it cannot be opened, lets the canvas go itself.
  if (show) open_document_window(c, false, "");
  else release_cruiser(c);
  return 0;
}
