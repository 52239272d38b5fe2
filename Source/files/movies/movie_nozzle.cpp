/*
 * Lays the current movie's frames out as the cells of one new picture and opens it as a changed
 * document whose note describes the cells. The grid comes from the frame count and is checked
 * against the canvas limit before the new canvas is made. Pixels then go from the movie through a
 * one-frame layer and a row buffer into their cell.
 */
#include "files/movies/movie_nozzle.h"

#include <cstdio>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "content/current_nozzle.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "files/file_paths.h"
#include "files/movies/movie_frames.h"
#include "palettes/int_sqrt.h"
#include "PicDB/picture_database.h"
#include "windows/document_lifecycle.h"

namespace {

constexpr uint32_t kEmptyCell = 0xFF000000;
constexpr int16_t kUntitledItem = 6;

}  // namespace

// Tries each count from frames up, taking its largest divisor not above the square root as rows,
// until columns are less than three times rows. Rows never exceed columns, and spare cells may
// remain: 7 gives 1 by 7, too long, so 8 is tried and gives 2 by 4. Counts below 1 are treated as
// 1.
NozzleGrid nozzle_grid_for_frames(int32_t frames) {
  int32_t m = frames < 1 ? 1 : frames;
  for (;;) {
    int32_t c = int_sqrt(m);
    while (c > 1 && m % c != 0) --c;
    if (c < 1) c = 1;
    if (m / (c * c) < 3) return NozzleGrid{c, m / c};
    ++m;
  }
}

// The products are taken in 64 bits so that a large grid cannot overflow before the comparison; a
// side equal to the limit still passes.
bool nozzle_grid_fits(NozzleGrid grid, int32_t cell_height, int32_t cell_width) {
  // The program's word for a picture too large to make, as for a file too large to open.
  if (static_cast<int64_t>(cell_height) * grid.rows > kMaxCanvasSide ||
      static_cast<int64_t>(cell_width) * grid.columns > kMaxCanvasSide) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  return true;
}

void make_nozzle_from_movie() {
  canvas* doc = current_canvas;
  MovieRecord* m = doc ? doc->frame_stack : nullptr;
  if (!m || m->header.frame_count == 0) return;
  // The frame shown may hold changes not stored yet.
  if (!movie_commit_frame(m)) return;
  const auto n = static_cast<int32_t>(m->header.frame_count);
  const int16_t h = m->header.height, w = m->header.width;
  const NozzleGrid grid = nozzle_grid_for_frames(n);
  if (!nozzle_grid_fits(grid, h, w)) return;
  set_cursor_by_id(4, 1);
  unsigned char untitled[256] = {};
  get_indexed_pstring(untitled, 1, kUntitledItem);
  TQZStringUTF8 path;
  // The string is a Pascal one: its length in byte 0, its text from byte 1.
  path_in_contents_folder(path, TQZStringUTF8(std::string(reinterpret_cast<const char*>(untitled + 1), untitled[0])));
  canvas* nozzle = create_canvas(static_cast<int16_t>(h * grid.rows), static_cast<int16_t>(w * grid.columns),
                                 path.Bytes(), kEmptyCell, true);
  // Every frame goes through a scratch picture of one frame, whatever its depth and byte order.
  layer* frame = nozzle ? create_layer(h, w, kEmptyCell) : nullptr;
  if (!nozzle || !frame) {
    release_cruiser(nozzle);
    set_cursor_by_id(-1, 1);
    return;
  }
  IPictureDatabase* out = nozzle->plane_database(plane_colour);
  IPictureDatabase* in = frame->plane_database(plane_colour);
  std::vector<uint32_t> row(static_cast<size_t>(w));
  for (int32_t i = 0; i < n; ++i) {
    // A frame that cannot be read is skipped without shifting the later ones, since positions come
    // from i.
    if (!movie_read_frame(m, i, frame)) continue;
    // Cells fill left to right, then down: with 4 columns, frame 5 lands in row 1, column 1.
    const auto top = static_cast<int16_t>(h * (i / grid.columns));
    const auto left = static_cast<int16_t>(w * (i % grid.columns));
    for (int16_t y = 0; y < h; ++y) {
      in->pb_get(y, 0, w, row.data());
      out->pb_put(static_cast<int16_t>(top + y), left, w, row.data());
    }
  }
  release_cruiser(frame);
  set_cursor_by_id(-1, 1);
  if (!open_document_window(nozzle, false, std::string())) {
    release_cruiser(nozzle);
    return;
  }
  nozzle->mask_bounds = ShortRect{0, 0, nozzle->height, nozzle->width};
  nozzle->paper_colour = 0xFFFFFFFF;
  set_document_changed(nozzle->document_changed, true);
  ImageHoseLayout layout;
  // The frame count, not rows times columns, so spare cells at the end are not counted as items.
  layout.item_count[0] = static_cast<int16_t>(n);
  layout.cell_height = h;
  layout.cell_width = w;
  nozzle->set_note(format_image_hose_caption(layout));
  refresh_layer_controls(true);
  update_menu_state();
}
