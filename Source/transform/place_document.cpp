/*
 * Flattens the placed document row by row into one new opaque layer of the current canvas, then
 * adds that layer, makes it current and redraws its area. Each path past the null test releases
 * the placed canvas, so the caller must not use it afterwards.
 */
#include "transform/place_document.h"

#include <vector>

#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "PicDB/picture_database.h"

bool place_document(canvas* placed, int16_t, const std::string&) {
  canvas* target = current_canvas;
  if (!placed) return false;
  if (!target || target == placed) {
    release_cruiser(placed);
    return false;
  }
  const int16_t h = placed->height, w = placed->width;
  // A picture larger than the target gets a negative corner: 300 rows on a target of 100 give top
  // = -100, so the target shows its middle rows.
  const int16_t top = static_cast<int16_t>((target->height - h) / 2), left = static_cast<int16_t>((target->width - w) / 2);
  const ShortRect rect{top, left, static_cast<int16_t>(top + h), static_cast<int16_t>(left + w)};
  layer* l = create_layer_for_rect(target, rect, 0xFF000000);
  if (!l) {
    release_cruiser(placed);
    return false;
  }
  l->bounds = rect;
  // Puts the picture's first pixel at (frame_v, frame_h) in the layer's planes, which is where the
  // loop below writes it.
  l->origin_h = static_cast<int16_t>(left - l->frame_h);
  l->origin_v = static_cast<int16_t>(top - l->frame_v);
  l->name = placed->file_name;
  l->attributes.masking[0] = 1;
  std::vector<uint32_t> row(static_cast<size_t>(w));
  for (int16_t y = 0; y < h; ++y) {
    get_composited_row(placed, y, 0, w, row.data(), 0, 1, 1);
    for (uint32_t& v : row) v &= 0x00FFFFFF;  // placed opaque
    l->plane_database(plane_colour)->pb_put(static_cast<int16_t>(top + y - l->origin_v),
                                            static_cast<int16_t>(left - l->origin_h), w, row.data());
  }
  target->append_child(l);
  target->current_layer = l;
  set_document_changed(target->document_changed, true);
  update_canvas_area(target, rect);
  release_cruiser(placed);
  return true;
}
