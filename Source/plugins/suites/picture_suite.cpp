/*
 * Serves a plug-in's requests for pixels by turning them into runs on a picture's plane databases
 * or on the composite of a document. Rows and columns go through plane_run, rectangles through
 * plane_rect and the composite below a layer through composite_run, while fill_picture_suite puts
 * the functions into the table the plug-in calls. Most of them work on current_canvas, so the
 * result depends on which document is current. kmwBeginUndo has to come before
 * save_tiles_for_undo, which reads the flag it leaves. Several calls return 0 without touching the
 * output, so 0 alone does not prove that pixels were delivered.
 */
#include "plugins/suites/picture_suite.h"

#include <algorithm>
#include <vector>

#include "document/compositing/layer_composite.h"
#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/FixedPoint.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "plugins/plugin_selectors.h"
#include "plugins/suites/floater_suite.h"
#include "rip.h"
#include "document/tree/MaskChannel.h"
#include "selection/ChannelEntry.h"
#include "tbx_rect.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

// sample_plane_pixel also takes this value for an empty layer pixel, and kmwCreateWetPlane passes
// it on when it makes a plane, so a change here reaches further than reads outside the document.
constexpr uint32_t kOutsideDocument = 0xFF000000;
constexpr uint32_t kOutsideComposite = 0xFFFFFFFF;

// The undo flag kmwBeginUndo leaves for kmwSaveTilesForUndo.
bool undo_active = false;

// A canvas is the document itself and has no offset; another picture adds its origin, so row 5 of
// a layer with origin_v 20 is document row 25. The picture must not be null.
int16_t offset_v(const picture* p) { return dynamic_cast<const canvas*>(p) ? 0 : p->origin_v; }
int16_t offset_h(const picture* p) { return dynamic_cast<const canvas*>(p) ? 0 : p->origin_h; }

// Only the wet plane is tested for validity; the others come back as sampled_plane gives them. The
// code is cut to 16 bits here, so callers check its range first.
IPictureDatabase* plane_of(const picture* p, int32_t plane) {
  if (!p) return nullptr;
  IPictureDatabase* db = sampled_plane(*p, static_cast<int16_t>(plane));
  if (plane == kPictureSuiteWet && db && !db->IsValid()) return nullptr;
  return db;
}

// The children form a ring: a head whose next points to itself means that there are none.
bool has_layers(const canvas* c) { return c && c->children.next != &c->children; }

// The document a composite read looks at and the item it stops below.
canvas* composite_document(cruiser_plugin* layer) {
  // A layer without an owner falls back to the current document, so the result can still be null
  // and callers test it.
  if (!layer) return current_canvas;
  return layer->owner_canvas ? layer->owner_canvas : current_canvas;
}

// A run of the composite below the layer; rows or columns outside the document read as
// outside values. 'PARM' when the run misses the document.
int32_t composite_run(cruiser_plugin* layer, int16_t row, int16_t column, int16_t count, uint32_t* buffer,
                      bool down) {
  if (!buffer) return kPluginErrorParameter;
  canvas* c = composite_document(layer);
  // Without a layer the document must have children. With a layer that is not asked, since the
  // layer itself marks where the composite stops.
  if (!c || (!layer && !has_layers(c))) return kPluginErrorParameter;
  if (count <= 0) return kPluginErrorParameter;
  // With a layer the run is given in the layer's coordinates and moved to the document's here:
  // column 4 of a layer with origin_h 30 reads document column 34.
  if (layer) {
    row = static_cast<int16_t>(row + layer->origin_v);
    column = static_cast<int16_t>(column + layer->origin_h);
  }
  // The fill comes before the range checks, so a run that misses the document returns an error but
  // still leaves the whole buffer at the outside value. The refusals above leave it untouched.
  std::fill(buffer, buffer + count, kOutsideComposite);
  // Along the run: rows for a column read, columns for a row read.
  const int16_t across = down ? column : row;
  const int16_t across_limit = down ? c->width : c->height;
  if (across < 0 || across >= across_limit) return kPluginErrorParameter;
  int16_t first = down ? row : column;
  const int16_t along_limit = down ? c->height : c->width;
  // Clips both ends. With first -3, count 10 and a limit of 5, skip is 3 and n is min(10, 8) - 3 =
  // 5: document positions 0 to 4 land in buffer[3] to buffer[7], and the other five entries keep
  // the fill.
  int32_t skip = first < 0 ? -first : 0;
  int32_t n = std::min<int32_t>(count, along_limit - first) - skip;
  if (n <= 0) return kPluginErrorParameter;
  first = static_cast<int16_t>(first + skip);
  // The reset comes before the composite is read, in the same order as in kmwGetCompositePixel.
  reset_layer_pick_cache();
  if (down)
    composite_column_below(c, layer, first, column, static_cast<int16_t>(n), buffer + skip);
  else
    composite_row_below(c, layer, row, first, static_cast<int16_t>(n), buffer + skip);
  return 0;
}

// A plane-5 run: the current document's colour pixels at the picture's place.
void document_run(const picture* p, int16_t row, int16_t column, int16_t count, uint32_t* buffer, bool down) {
  std::fill(buffer, buffer + count, kOutsideDocument);
  canvas* c = current_canvas;
  if (!c) return;
  IPictureDatabase* db = c->plane_database(plane_colour);
  if (!db) return;
  // The run arrives in the picture's coordinates, while the clipping below needs the document's.
  row = static_cast<int16_t>(row + offset_v(p));
  column = static_cast<int16_t>(column + offset_h(p));
  const int16_t across = down ? column : row;
  if (across < 0 || across >= (down ? c->width : c->height)) return;
  const int16_t first = down ? row : column;
  // The same clipping as in composite_run, but a miss is no error here. In a document 100 wide, a
  // row read of 10 from column 95 gets 5 pixels and leaves the last 5 entries at kOutsideDocument.
  const int32_t skip = first < 0 ? -first : 0;
  const int32_t n = std::min<int32_t>(count, (down ? c->height : c->width) - first) - skip;
  if (n <= 0) return;
  if (down)
    db->pb_get_column(static_cast<int16_t>(first + skip), column, static_cast<int16_t>(n), buffer + skip);
  else
    db->pb_get(row, static_cast<int16_t>(first + skip), static_cast<int16_t>(n), buffer + skip);
}

// The shared path of the four row and column entries. The checks run from general to special:
// pointers, plane range, the document plane, the mask, then a real plane database. Row and column
// are the picture's own coordinates and are not clipped here.
int32_t plane_run(picture* p, int32_t plane, int16_t row, int16_t column, int16_t count, uint32_t* buffer,
                  bool down, bool write) {
  if (!buffer) return kPluginErrorParameter;
  if (!p) return kPluginErrorParameter;
  // An unknown plane code counts as success and leaves the buffer as it was.
  if (plane > kPictureSuiteDocument || plane < 0) return 0;
  // The document plane can only be read. It is handled before plane_of because its pixels come
  // from the current document and not from a plane of the picture.
  if (plane == kPictureSuiteDocument) {
    if (write) return kPluginErrorParameter;
    document_run(p, row, column, count, buffer, down);
    return 0;
  }
  // Runs do not reach a mask channel: a column call returns at once with 0, a row write is
  // refused, and a row read goes on with the colour plane. Mask values travel through plane_rect.
  if (plane == kPictureSuiteMask) {
    if (down) return 0;
    if (write) return kPluginErrorNotImplemented;
    plane = kPictureSuiteColour;
  }
  IPictureDatabase* db = plane_of(p, plane);
  if (!db) {
    // A missing wet plane is a normal state, so a row read gives zeros and the call succeeds; a
    // write is dropped with 0. For the other planes a missing database is an error. The max keeps
    // a negative count from reaching std::fill.
    if (plane == kPictureSuiteWet && !write && !down) std::fill(buffer, buffer + std::max<int16_t>(count, 0), 0u);
    return plane == kPictureSuiteWet ? 0 : kPluginErrorParameter;
  }
  if (write) {
    if (down)
      db->pb_put_column(row, column, count, buffer);
    else
      db->pb_put(row, column, count, buffer);
  } else {
    if (down)
      db->pb_get_column(row, column, count, buffer);
    else
      db->pb_get(row, column, count, buffer);
  }
  return 0;
}

// The mask channel rectangle access goes to: the document's current canvas-mask channel.
IPictureDatabase* current_mask_channel() {
  canvas* c = current_canvas;
  const ChannelEntry* e = c ? c->current_channel : nullptr;
  // The kind is checked as well as the pointer, because the current channel may be of another kind
  // than a canvas mask.
  if (!e || e->kind != kChannelEntryCanvasMask || !e->mask) return nullptr;
  return e->mask->mask_plane.database();
}

// Rows lie in the map without padding. For a rect with left 4, right 9, top 10 and bottom 12 the
// width is 5, so row 11 starts at pixels[5]. The rect is not clipped or changed here.
int32_t plane_rect(picture* p, int32_t plane, KmwPixelMap* map, bool write) {
  if (!map || !map->pixels || !p) return kPluginErrorParameter;
  if (write && plane == kPictureSuiteDocument) return kPluginErrorParameter;
  const ShortRect& r = map->rect;
  const int16_t width = static_cast<int16_t>(r.right - r.left);
  uint32_t* row_pixels = map->pixels;
  for (int16_t v = r.top; v < r.bottom; ++v, row_pixels += width) {
    // This sits inside the loop, so a rect without rows returns 0 for the document plane as well.
    if (plane == kPictureSuiteDocument) return kPluginErrorNotImplemented;
    // The mask belongs to the current document whichever picture is passed; the picture only has
    // to be non-null. Without a mask channel the rows stay as they were and the result is 0.
    if (plane == kPictureSuiteMask) {
      IPictureDatabase* mask = current_mask_channel();
      if (!mask) continue;
      if (write)
        mask->pb_put_mask(v, r.left, width, row_pixels, 3, false);
      else
        mask->pb_get_mask(v, r.left, width, row_pixels, 3, false);
      continue;
    }
    // Unknown and missing planes are passed over row by row: the map keeps its contents and the
    // call succeeds, where plane_run reports most missing planes as an error.
    if (plane > kPictureSuiteDocument || plane < 0) continue;
    IPictureDatabase* db = plane_of(p, plane);
    if (!db) continue;
    if (write)
      db->pb_put(v, r.left, width, row_pixels);
    else
      db->pb_get(v, r.left, width, row_pixels);
  }
  return 0;
}

// Null stands for both no document and a document without an edit area, and the callers below
// report both as kPluginErrorNoDocument.
BrslEditArea* area_of_document(canvas* document) { return document ? edit_area_of(document) : nullptr; }

int32_t get_document_port(TbxWindowRecord** out) {
  BrslEditArea* area = current_edit_area();
  // A null out gets the same code as a missing edit area.
  if (!area || !out) return kPluginErrorNoDocument;
  *out = area->GetToolboxWindow();
  return 0;
}

// Without a current document there is nothing to mark, and the call still returns 0.
int32_t mark_document_changed() {
  if (canvas* c = current_canvas) set_document_changed(c->document_changed, true);
  return 0;
}

// Missing arguments or no document give 0, so a plug-in cannot tell from the result whether
// anything was saved.
int32_t save_tiles_for_undo(const ShortRect* rect, picture* p, int16_t plane) {
  canvas* c = current_canvas;
  if (!rect || !p || !c) return 0;
  // Colour and mask saving go through the undo record's copies; the other planes are saved only
  // while an undo step is open, as the record holds their copies then.
  if (plane == kPictureSuiteColour || plane == kPictureSuiteMask) {
    // Mask tiles are saved whether or not a step is open, colour tiles only while undo_active is
    // set. The last argument tells the mask from the other planes.
    if (undo_active || plane == kPictureSuiteMask) save_rect_tiles_for_undo(c, p, *rect, plane == kPictureSuiteMask);
  } else if (undo_active && (plane == kPictureSuiteSecond || plane == kPictureSuiteWet || plane == kPictureSuiteDepth)) {
    save_rect_tiles_for_undo(c, p, *rect, false);
  }
  return 0;
}

// The first parameter is ignored. With an unknown plane the depth keeps its old value and the
// result is still 0, so a caller should set it beforehand.
int32_t get_plane_depth(int32_t, int32_t plane, uint8_t* depth) {
  if (!depth || plane < 0 || plane > kPictureSuiteDocument) return 0;
  *depth = plane == kPictureSuiteMask ? 1 : 4;
  return 0;
}

int32_t sample_plane_pixel(picture* p, int32_t plane, uint32_t* value, int32_t h, int32_t v) {
  if (!p || !value) return kPluginErrorParameter;
  if (plane == kPictureSuiteMask || plane == kPictureSuiteDocument) {
    *value = 0;
    return kPluginErrorNotImplemented;
  }
  if (plane < 0 || plane > kPictureSuiteDocument) return 0;
  // Only the colour plane is blended here, because its empty pixels must be replaced between the
  // fetch and the blend; the other planes leave both steps to sample_plane_bilinear.
  if (plane != kPictureSuiteColour) {
    *value = sample_plane_bilinear(p, static_cast<int16_t>(plane), h, v);
    return 0;
  }
  // A plane the picture lacks leaves the block unread: it samples as 0.
  uint32_t upper[2] = {}, lower[2] = {};
  uint16_t wh = 0, wv = 0;
  // Of four fetched pixels 0xFF000000 becomes 0xFFFFFFFF before the weights wh and wv are applied.
  // A layer pixel that really holds 0xFF000000 is replaced too, as the value is the only mark of
  // emptiness. The current document keeps it.
  fetch_sample_quad(p, 0, h, v, upper, lower, &wh, &wv);
  // A layer's empty pixels count as white so that its edges do not blend towards black.
  if (p != current_canvas)
    for (uint32_t* q : {&upper[0], &upper[1], &lower[0], &lower[1]})
      if (*q == kOutsideDocument) *q = kOutsideComposite;
  *value = interpolate_quad(upper, lower, wh, wv);
  return 0;
}

int32_t get_plane_column(picture* p, int16_t plane, int16_t row, int16_t column, int16_t count, uint32_t* buffer) {
  return plane_run(p, plane, row, column, count, buffer, true, false);
}

int32_t put_plane_column(picture* p, int16_t plane, int16_t row, int16_t column, int16_t count,
                         const uint32_t* buffer) {
  // The cast lets one function serve both directions. With write set, plane_run reaches none of
  // the branches that fill the buffer.
  return plane_run(p, plane, row, column, count, const_cast<uint32_t*>(buffer), true, true);
}

// The position is in the document and the layer's origin is not added. In 16.16 form 0x00018000
// means 1.5, halfway between two pixel positions.
int32_t sample_composite_pixel(cruiser_plugin* layer, uint32_t* value, int32_t h, int32_t v) {
  canvas* c = composite_document(layer);
  if (!value || !c || (!layer && !has_layers(c))) return kPluginErrorParameter;
  uint32_t upper[2] = {}, lower[2] = {};
  uint16_t wh = 0, wv = 0;
  sample_composite_below(c, layer, h, v, upper, lower, &wh, &wv);
  *value = interpolate_quad(upper, lower, wh, wv);
  return 0;
}

int32_t get_paper_colour(uint32_t* colour) {
  canvas* c = current_canvas;
  if (!c) return kPluginErrorNoDocument;
  // A null colour is allowed; the call then only tells whether there is a document.
  if (colour) *colour = c->paper_colour;
  return 0;
}

// Converts only when both points are given. With either one null the result still tells whether
// the document has an edit area.
int32_t window_to_doc_point(canvas* document, const ShortPoint* in, ShortPoint* out) {
  BrslEditArea* area = area_of_document(document);
  if (!area) return kPluginErrorNoDocument;
  if (in && out) area->WindowPointToDoc(*in, *out);
  return 0;
}

// Keeps to the rules of window_to_doc_point, but takes the fixed-point route through the edit
// area, so fractions of a pixel can be passed.
int32_t window_to_doc_fixed(canvas* document, const FixedPoint* in, FixedPoint* out) {
  BrslEditArea* area = area_of_document(document);
  if (!area) return kPluginErrorNoDocument;
  if (in && out) area->WindowFixedToDocFixed(*in, *out);
  return 0;
}

int32_t doc_to_window_point(canvas* document, const ShortPoint* in, ShortPoint* out) {
  BrslEditArea* area = area_of_document(document);
  if (!area) return kPluginErrorNoDocument;
  if (in && out) area->DocPointToWindow(*in, *out);
  return 0;
}

int32_t doc_to_window_fixed(canvas* document, const FixedPoint* in, FixedPoint* out) {
  BrslEditArea* area = area_of_document(document);
  if (!area) return kPluginErrorNoDocument;
  if (in && out) area->DocFixedToWindowFixed(*in, *out);
  return 0;
}

// Each of the three outputs may be null and is then skipped.
int32_t visible_doc_rect(canvas* document, ShortRect* rect, int32_t pair[2], int32_t* value) {
  BrslEditArea* area = area_of_document(document);
  if (!area) return kPluginErrorNoDocument;
  if (rect) {
    ShortRect seen{};
    area->WindowRectToDocBounds(area->ViewRect(), seen);
    // The view can reach past the edges of the document, so its bounds are cut to the page. With
    // no overlap the result is an all-zero rect, not an error.
    const ShortRect whole{0, 0, document->height, document->width};
    if (!tbx_intersect_rect(&seen, &whole, rect)) *rect = ShortRect{};
  }
  const CanvasViewState& view = area->ViewState();
  if (pair) {
    // Horizontal comes first here, whereas the rect above lists its vertical values first.
    pair[0] = view.docCentre.x;
    pair[1] = view.docCentre.y;
  }
  if (value) *value = view.zoom;
  return 0;
}

}  // namespace

int32_t kmwGetDocument(canvas** out) {
  if (!out) return kPluginErrorParameter;
  *out = current_canvas;
  // Without a document the plug-in gets both a null pointer and the error.
  return *out ? 0 : kPluginErrorNoDocument;
}

int32_t kmwGetTargetPicture(picture** out) {
  if (!out) return kPluginErrorParameter;
  canvas* c = current_canvas;
  *out = nullptr;
  if (!c) return kPluginErrorNoDocument;
  // The cast gives null when there is no current layer or when it is not a picture, and the
  // document itself then becomes the target. A successful call therefore does not return null.
  auto* current = dynamic_cast<picture*>(c->current_layer);
  *out = current ? current : c;
  return 0;
}

// The output is cleared before the checks, so a layer that fails leaves null behind. The pointer
// must pass validate_plugin_layer, which needs a current document, before it is handed back as a
// picture.
int32_t kmwCheckLayer(cruiser_plugin* layer, picture** out) {
  if (!out) return kPluginErrorParameter;
  *out = nullptr;
  if (!layer) return kPluginErrorParameter;
  if (!current_canvas) return kPluginErrorNoDocument;
  if (validate_plugin_layer(layer) != 0) return kPluginErrorParameter;
  *out = layer;
  return 0;
}

int32_t kmwGetLayerSource(cruiser_plugin* layer, picture** out) {
  // The check writes to a local, so out stays untouched when the layer is refused. On success it
  // can still receive null, for a layer without a source.
  picture* checked_layer = nullptr;
  if (const int32_t bad = kmwCheckLayer(layer, &checked_layer)) return bad;
  *out = layer->source_layer;
  return 0;
}

// Either size may be left out by passing null. A null picture is reported as a missing document.
int32_t kmwGetPictureSize(picture* p, int16_t* height, int16_t* width) {
  if (!p) return kPluginErrorNoDocument;
  if (height) *height = p->height;
  if (width) *width = p->width;
  return 0;
}

int32_t kmwGetPlanePixel(picture* p, int32_t plane, uint32_t* value, int16_t h, int16_t v) {
  if (!value) return kPluginErrorParameter;
  if (plane == kPictureSuiteMask) {
    *value = 0;
    return kPluginErrorNotImplemented;
  }
  // The order matters to the caller: an unknown plane leaves value unchanged, while a null picture
  // sets it to 0. Both return 0.
  if (plane < 0 || plane > kPictureSuiteDocument) return 0;
  if (!p) {
    *value = 0;
    return 0;
  }
  if (plane == kPictureSuiteDocument) {
    canvas* c = current_canvas;
    // Moves the point to the document before the bounds test, so h of -10 in a layer with origin_h
    // 30 is document column 20 and counts as inside.
    h = static_cast<int16_t>(h + offset_h(p));
    v = static_cast<int16_t>(v + offset_v(p));
    const bool inside = c && h >= 0 && v >= 0 && h < c->width && v < c->height;
    *value = inside ? get_plane_pixel(c, plane_colour, h, v) : kOutsideDocument;
    return 0;
  }
  *value = plane_of(p, plane) ? get_plane_pixel(p, static_cast<int16_t>(plane), h, v) : 0;
  // A plane the picture lacks has given 0 here, where plane_run returns an error for it unless it
  // is the wet plane.
  return 0;
}

int32_t kmwGetPlaneRow(picture* p, int32_t plane, int16_t row, int16_t column, int16_t count, uint32_t* buffer) {
  return plane_run(p, plane, row, column, count, buffer, false, false);
}

int32_t kmwPutPlaneRow(picture* p, int32_t plane, int16_t row, int16_t column, int16_t count, const uint32_t* buffer) {
  return plane_run(p, plane, row, column, count, const_cast<uint32_t*>(buffer), false, true);
}

int32_t kmwGetPlaneRect(picture* p, int32_t plane, KmwPixelMap* map) { return plane_rect(p, plane, map, false); }

int32_t kmwPutPlaneRect(picture* p, int32_t plane, const KmwPixelMap* map) {
  return plane_rect(p, plane, const_cast<KmwPixelMap*>(map), true);
}

int32_t kmwGetSourceRect(cruiser_plugin* layer, KmwPixelMap* map) {
  if (!map || !map->pixels) return kPluginErrorParameter;
  picture* checked_layer = nullptr;
  // Every reason for refusal becomes a parameter error here, a missing document included.
  if (kmwCheckLayer(layer, &checked_layer) != 0) return kPluginErrorParameter;
  ::layer* source = layer->source_layer;
  if (!source) return kPluginErrorCannot;
  // The rect is clipped in the caller's map, and the rows are packed to the clipped width. With
  // left -4 and right 6 on a source 100 wide, left becomes 0 and row 1 starts at pixels[6], not
  // pixels[10]. The plug-in must read the rect again after the call.
  ShortRect& r = map->rect;
  r.top = std::max<int16_t>(r.top, 0);
  r.left = std::max<int16_t>(r.left, 0);
  r.bottom = std::min<int16_t>(r.bottom, source->height);
  r.right = std::min<int16_t>(r.right, source->width);
  IPictureDatabase* db = source->plane_database(plane_colour);
  if (!db || r.right <= r.left) return 0;
  const int16_t width = static_cast<int16_t>(r.right - r.left);
  uint32_t* out = map->pixels;
  for (int16_t v = r.top; v < r.bottom; ++v, out += width) db->pb_get(v, r.left, width, out);
  return 0;
}

// The rect is in the layer's coordinates when there is a layer, and it stays unchanged. The rows
// are packed to its full width.
int32_t kmwGetCompositeRect(cruiser_plugin* layer, KmwPixelMap* map) {
  if (!map || !map->pixels) return kPluginErrorParameter;
  canvas* c = composite_document(layer);
  if (!c) return 0;
  const ShortRect& r = map->rect;
  const int16_t width = static_cast<int16_t>(r.right - r.left);
  if (width <= 0) return 0;
  uint32_t* out = map->pixels;
  for (int16_t v = r.top; v < r.bottom; ++v, out += width) {
    // The result of composite_run is dropped so that a row outside the document does not stop the
    // rest; it has been filled with kOutsideComposite by then. Without a layer and without
    // children the map is left alone.
    if (!layer && !has_layers(c)) continue;
    (void)composite_run(layer, v, r.left, width, out, false);
  }
  return 0;
}

int32_t kmwGetCompositeRow(cruiser_plugin* layer, int16_t row, int16_t column, int16_t count, uint32_t* buffer) {
  return composite_run(layer, row, column, count, buffer, false);
}

int32_t kmwGetCompositeColumn(cruiser_plugin* layer, int16_t row, int16_t column, int16_t count, uint32_t* buffer) {
  return composite_run(layer, row, column, count, buffer, true);
}

// Takes document coordinates: the layer's origin is not added, unlike in the row, column and rect
// reads.
int32_t kmwGetCompositePixel(cruiser_plugin* layer, uint32_t* value, int16_t h, int16_t v) {
  canvas* c = composite_document(layer);
  if (!value || !c || (!layer && !has_layers(c))) return kPluginErrorParameter;
  // A point outside is a success with the outside value, whereas composite_run reports a run that
  // misses as an error.
  if (h < 0 || v < 0 || h >= c->width || v >= c->height) {
    *value = kOutsideComposite;
    return 0;
  }
  reset_layer_pick_cache();
  composite_row_below(c, layer, v, h, 1, value);
  return 0;
}

int32_t kmwCreateWetPlane(picture* p, uint8_t flag) {
  if (!p) return kPluginErrorParameter;
  canvas* c = current_canvas;
  // With the flag set, the current layer is refused if it is a dynamic layer. Without the flag the
  // same picture is accepted.
  if (flag && c && c->current_layer == p && p->kind == kind_dynamic_layer) return kPluginErrorParameter;
  picture_database& member = p->planes[plane_wet_1];
  // A plane already in use is kept with its pixels, and its created mark does not take the new
  // flag.
  if (member.in_use()) return 0;
  member.release();
  IPictureDatabase* db = IRIP::CreatePictureDatabase(p->width, p->height, kOutsideDocument, tile_data_type{}, 0, 0);
  // A plane the engine could not make stays missing; the plug-in reads zeros from it.
  if (db && member.adopt(db, p)) member.created = flag;
  return 0;
}

// Releases the plane whoever made it, as the created mark is not consulted.
int32_t kmwDisposeWetPlane(picture* p) {
  if (!p) return kPluginErrorParameter;
  p->planes[plane_wet_1].release();
  return 0;
}

int32_t kmwUndo() {
  canvas* c = current_canvas;
  // The records form a ring like the children of a canvas. An empty ring gives the same code as
  // having no document.
  if (!c || c->undo_records.next == &c->undo_records) return kPluginErrorNoDocument;
  undo_last_operation(false);
  return 0;
}

int32_t kmwRedo() {
  canvas* c = current_canvas;
  if (!c || c->redo_records.next == &c->redo_records) return kPluginErrorNoDocument;
  redo_last_operation();
  return 0;
}

int32_t kmwBeginUndo(picture* p) {
  canvas* c = current_canvas;
  if (!c) return kPluginErrorNoDocument;
  // Nothing else here changes the flag, so it holds until the next call. A null picture clears it,
  // and so does a begin that fails; both still return 0, and colour tiles are then no longer
  // saved.
  undo_active = p && begin_layer_undo(c, p, false, 1, nullptr);
  if (undo_active)
    if (UndoRecord* r = newest_undo_record(c)) r->stroke = 1;
  return 0;
}

// PictureSuite has no default values, so a member added there needs a line here or its pointer
// stays as the caller left it.
void fill_picture_suite(PictureSuite& s) {
  s.kmwGetDocument = kmwGetDocument;
  s.kmwGetTargetPicture = kmwGetTargetPicture;
  s.kmwGetDocumentPort = get_document_port;
  s.kmwCheckLayer = kmwCheckLayer;
  s.kmwGetLayerSource = kmwGetLayerSource;
  s.kmwMarkDocumentChanged = mark_document_changed;
  s.kmwSaveTilesForUndo = save_tiles_for_undo;
  s.kmwGetPlaneDepth = get_plane_depth;
  s.kmwGetPictureSize = kmwGetPictureSize;
  s.kmwCreateWetPlane = kmwCreateWetPlane;
  s.kmwDisposeWetPlane = kmwDisposeWetPlane;
  s.kmwGetPlaneRect = kmwGetPlaneRect;
  s.kmwPutPlaneRect = kmwPutPlaneRect;
  s.kmwGetPlanePixel = kmwGetPlanePixel;
  s.kmwSamplePlanePixel = sample_plane_pixel;
  s.kmwGetPlaneRow = kmwGetPlaneRow;
  s.kmwPutPlaneRow = kmwPutPlaneRow;
  s.kmwGetPlaneColumn = get_plane_column;
  s.kmwPutPlaneColumn = put_plane_column;
  s.kmwGetSourceRect = kmwGetSourceRect;
  s.kmwGetCompositeRect = kmwGetCompositeRect;
  s.kmwGetCompositeRow = kmwGetCompositeRow;
  s.kmwGetCompositeColumn = kmwGetCompositeColumn;
  s.kmwGetCompositePixel = kmwGetCompositePixel;
  s.kmwSampleCompositePixel = sample_composite_pixel;
  s.kmwGetPaperColor = get_paper_colour;
  s.kmwWindowToDocPoint = window_to_doc_point;
  s.kmwWindowToDocFixedPoint = window_to_doc_fixed;
  s.kmwDocToWindowPoint = doc_to_window_point;
  s.kmwDocToWindowFixedPoint = doc_to_window_fixed;
  s.kmwGetVisibleDocRect = visible_doc_rect;
  s.kmwUndo = kmwUndo;
  s.kmwRedo = kmwRedo;
  s.kmwBeginUndo = kmwBeginUndo;
  // From here on the entries are second names for functions already in the table, so a change to
  // one of these functions shows under both names.
  s.kmwGetEditAreaWindow = get_document_port;
  s.kmwGetFloaterSourcePicture = kmwGetLayerSource;
  s.kmwCreateFloaterWorkPlane = kmwCreateWetPlane;
  s.kmwSampleBackdropPixel = sample_composite_pixel;
  s.kmwWindowPointToDocument = window_to_doc_point;
  s.kmwDocumentPointToWindow = doc_to_window_point;
}
