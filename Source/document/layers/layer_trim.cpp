/*
 * Cuts a layer's planes down to its content and wraps that kind of change in a command with undo
 * and script recording. The plane routine works in place: it slides the content up, then left,
 * through one shared buffer, then rewrites the layer's size and origin, and drops surplus tiles
 * last.
 */
#include "document/layers/layer_trim.h"
#include "windows/edit_area_registry.h"

#include <algorithm>
#include <vector>

#include "app/dialogs/alerts.h"
#include "document/layers/layers_palette.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "effects/layer_resize_trim.h"
#include "PicDB/picture_database.h"
#include "scripts/keyword_commands.h"
#include "scripts/session_script.h"
#include "Tiles/tile_constants.h"

namespace {

// The planes a trim moves; the extra plane keeps its size and place.
constexpr int16_t kTrimmedPlanes[] = {plane_colour, plane_depth, plane_wet_1, plane_wet_2};

// Rounds up to whole tiles: 0 pixels need 0 tiles, kTileSide pixels need 1 and kTileSide + 1 need
// 2.
int16_t tiles_for(int32_t pixels) {
  return static_cast<int16_t>((pixels + RIP::kTileSide - 1) / RIP::kTileSide);
}

}  // namespace

void trim_layer_planes(layer* l) {
  if (!l) return;
  update_layer_bounds(l, true);
  const ShortRect b = l->bounds;
  // How far the content lies inside the planes: an origin_h of 10 and a bounds left of 25 give a
  // dh of 15 columns to slide.
  const int16_t dh = static_cast<int16_t>(b.left - l->origin_h);
  const int16_t dv = static_cast<int16_t>(b.top - l->origin_v);
  const int16_t height = static_cast<int16_t>(b.bottom - b.top);
  const int16_t width = static_cast<int16_t>(b.right - b.left);
  std::vector<IPictureDatabase*> planes;
  for (int16_t p : kTrimmedPlanes)
    if (IPictureDatabase* db = l->plane_database(p); db && db->IsValid()) planes.push_back(db);
  std::vector<uint32_t> buffer;
  try {
    // One buffer serves whole rows and whole columns, so it takes the longer side. It is allocated
    // before a plane is touched, so running out of memory leaves the pixels as they were.
    buffer.resize(static_cast<size_t>(std::max(l->height, l->width)));
  } catch (const std::bad_alloc&) {
    return;
  }
  if (dv > 0) {
    for (IPictureDatabase* db : planes) {
      // Ascending order matters, because each row is read before it is overwritten. With dv 3 and
      // height 5, rows 3 to 7 land in 0 to 4, and then rows 5 to 7 get the constant value.
      for (int16_t r = 0; r < height; ++r) {
        db->pb_get(static_cast<int16_t>(r + dv), 0, l->width, buffer.data());
        db->pb_put(r, 0, l->width, buffer.data());
      }
      std::fill(buffer.begin(), buffer.end(), db->GetConstValue());
      for (int16_t r = height; r < height + dv; ++r) db->pb_put(r, 0, l->width, buffer.data());
    }
  }
  if (dh > 0) {
    for (IPictureDatabase* db : planes) {
      // The rows have already moved up, so the columns are read from row 0 and only over the new
      // height.
      for (int16_t col = 0; col < width; ++col) {
        db->pb_get_column(0, static_cast<int16_t>(col + dh), height, buffer.data());
        db->pb_put_column(0, col, height, buffer.data());
      }
      std::fill(buffer.begin(), buffer.end(), db->GetConstValue());
      for (int16_t col = width; col < width + dh; ++col) db->pb_put_column(0, col, height, buffer.data());
    }
  }
  l->height = height;
  l->width = width;
  l->origin_h = b.left;
  l->origin_v = b.top;
  l->framed = 0;
  l->frame_h = 0;
  l->frame_v = 0;
  IPictureDatabase* colour = l->plane_database(plane_colour);
  if (!colour || !colour->IsValid()) return;
  // The surplus is measured on the colour plane and the same number of tiles is taken off each
  // gathered plane: 5 tile columns where the new width needs 3 give a change of -2.
  const int16_t surplus_columns = static_cast<int16_t>(colour->GetXTiles() - tiles_for(width));
  const int16_t surplus_rows = static_cast<int16_t>(colour->GetYTiles() - tiles_for(height));
  if (surplus_columns > 0 || surplus_rows > 0) {
    for (IPictureDatabase* db : planes)
      db->resize_database(0, 0, static_cast<int16_t>(-surplus_rows), static_cast<int16_t>(-surplus_columns));
  }
}

void trim_current_layer() {
  canvas* c = current_canvas;
  if (!c || !c->current_layer || c->current_layer->kind == kind_shape) return;
  // The undo record has to be open before the trim changes the layer; when it cannot be opened,
  // the layer stays untouched and no opcode is recorded.
  if (!begin_undo_record(c, undo_trim, kOpTrim, false)) {
    error_alert(kAlertNoUndoMemory);
    return;
  }
  trim_layer(current_edit_area(), c->current_layer);
  set_document_changed(c->document_changed, true);
  refresh_layers_palette();
  record_opcode(kOpTrim);
}

bool trim_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  if (mode != kScriptPlay)
    return run_keyword_command_mode(
        mode, session, argument,
        KeywordCommand{"trim", kOpTrim, kOpcodeNeedsDocument | kOpcodeNeedsLayer, trim_handler, true});
  trim_current_layer();
  return true;
}
