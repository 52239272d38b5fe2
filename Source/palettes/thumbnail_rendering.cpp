/*
 * Renders thumbnails of documents, layers, shapes, texts and masks on request and keeps them by
 * key and size. A getter of the cache finds or makes the thumbnail object, then calls GetPixmap,
 * which returns the pixmap it holds or samples a new one row by row. For each output row
 * FillBackground lays the base and ReadRow puts the source's pixels over it; layer items are
 * clipped there and drawn by ReadItemSpan. Rows are asked for in canvas coordinates, so an item
 * appears at its place on the canvas, not enlarged to fill the thumbnail.
 */
#include <algorithm>
#include <new>
#include <vector>

#include "TbxPixMap.h"
#include "app/dialogs/alerts.h"
#include "app/graphics/pixmaps.h"
#include "app/values/fixed_math.h"
#include "color/CMDocument.h"
#include "color/CMSManager.h"
#include "document/layers/composited_rows.h"
#include "document/tree/MaskChannel.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/layer.h"
#include "document/tree/picture.h"
#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "PicDB/picture_database.h"
#include "Tiles/tile_manager.h"
#include "palettes/ThumbnailCache.h"
#include "palettes/thumbnails.h"
#include "rip.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_render_cache.h"
#include "shapes/shape_rendering.h"
#include "text/TextRecord.h"
#include "tbx_memory.h"
#include "tbx_rect.h"
#include "text/text_rendering.h"
#include "windows/view/FixedAffine.h"

namespace {

constexpr uint32_t kCheckerLight = 0x00CCCCCC;
constexpr uint32_t kCheckerWhite = 0x00FFFFFF;
// The top of the 16-bit range that the shape opacity setters take. Text opacity is a float, where
// full is 1.0.
constexpr uint16_t kFullOpacity = 65535;

// The source index that output column j samples: the running sum of the step, rounded and held
// to the source's last column.
template <typename Each>
void each_sampled_column(int16_t columns, int32_t source_width, double step, Each each) {
  // The hold matters when enlarging: 4 source columns to 8 output columns step by 0.5, and the
  // last position, 3.5, rounds to 4 and is held to 3.
  double x = 0;
  for (int16_t j = 0; j < columns; ++j, x += step)
    each(j, std::min<int32_t>(round_double_to_short(x), source_width - 1));
}

// One row of the compositing scratch, grown to the widest span asked for.
uint32_t* scratch_row(int32_t count) {
  // The buffer is shared by all callers and may move when it grows, so a returned pointer is good
  // only until the next call.
  static std::vector<uint32_t> row;
  if (row.size() < static_cast<size_t>(count)) row.resize(static_cast<size_t>(count));
  return row.data();
}

// A picture's span combined into the row: opaque values replace, clear ones leave the row.
void combine_picture_span(picture* p, int16_t plane_row, int16_t plane_column, int16_t n, uint32_t* out) {
  // An item that is not a picture arrives here as null from the cast in CLayerThumbnail, and its
  // row keeps the checkerboard.
  if (!p || n <= 0) return;
  uint32_t* scratch = scratch_row(n);
  get_row_with_wet_paint(p, plane_row, plane_column, n, scratch);
  RIP_fc_max_mask_flat(out, scratch, n);
}

}  // namespace

// The pixmap belongs to the thumbnail, so a handle obtained from GetPixmap ends with it.
CThumbnail::~CThumbnail() { dispose_pixmap32(pixmap); }

// Does nothing for kinds such as the masks, whose ReadMaskRow clears the row itself; layer items
// override it.
void CThumbnail::FillBackground(int16_t, int16_t, int32_t, double, uint32_t*) {}

// A pixmap of the wanted size is returned as it is, whichever picture is passed. Asking for
// another size frees the old one first, so handles from earlier calls are then no longer valid.
// After a failure pixmap is null and size is 0, so the next call tries again.
TbxPixMap** CThumbnail::GetPixmap(int16_t wanted, canvas* picture) {
  if (pixmap && size == wanted) return pixmap;
  dispose_pixmap32(pixmap);
  pixmap = nullptr;
  size = 0;
  if (!picture || wanted <= 0 || picture->height <= 0 || picture->width <= 0) return nullptr;
  const int32_t height = picture->height, width = picture->width;
  // For 1000 wide by 500 high and a wanted size of 100 the scale is 0.1: 50 rows, 100 columns and
  // a step of 10.
  const double scale = std::min(static_cast<double>(wanted) / width, static_cast<double>(wanted) / height);
  if (!(scale > 0)) return nullptr;
  const int16_t rows = round_double_to_short(height * scale), columns = round_double_to_short(width * scale);
  // Very thin pictures get no pixmap: 3 rows at 0.1 round to 0. make_thumbnail_document keeps at
  // least one row and column instead.
  if (rows <= 0 || columns <= 0) return nullptr;
  const double step = 1.0 / scale;
  // Room for one full source row and the whole output at 4 bytes a pixel: in the example above
  // (1000 + 50 * 100) * 4 = 24000 bytes.
  if (!IRIP::GetTileManager().memory_prep((static_cast<uint64_t>(width) + static_cast<uint64_t>(rows) * columns) * 4))
    return nullptr;
  auto* pixels = reinterpret_cast<uint32_t*>(tbx_alloc_block(static_cast<int32_t>(rows) * columns * 4));
  auto* source_row = reinterpret_cast<uint32_t*>(tbx_alloc_block(width * 4));
  // One block may have been allocated although the other failed, so both are released.
  if (!pixels || !source_row) {
    tbx_free_block(pixels);
    tbx_free_block(source_row);
    error_alert(kOutOfMemoryAlert);
    return nullptr;
  }
  double y = 0;
  uint32_t* out = pixels;
  for (int16_t i = 0; i < rows; ++i, y += step) {
    // The background has to come before ReadRow, because layer items are combined over it. It also
    // covers the pixels of the previous row, since source_row is used again for each output row.
    FillBackground(i, columns, width, step, source_row);
    ReadRow(static_cast<int16_t>(std::min<int32_t>(round_double_to_short(y), height - 1)), 0, static_cast<int16_t>(width),
            source_row);
    each_sampled_column(columns, width, step, [&](int16_t, int32_t x) { *out++ = source_row[x]; });
  }
  TbxPixMapHandle map = new_pixmap32_header();
  if (!map) {
    tbx_free_block(pixels);
    tbx_free_block(source_row);
    return nullptr;
  }
  // From here the pixels go with the pixmap, so only source_row is freed below.
  set_pixmap32_bits(map, rows, columns, pixels);
  tbx_free_block(source_row);
  pixmap = map;
  size = wanted;
  // The colour transform runs once over the small finished picture and not over full source rows.
  // It works through pixels, which the pixmap already holds, with rows of columns * 4 bytes.
  if (picture->colour_document && picture->colour_document->display_transform_applies())
    CMSManager::Instance()->TranslatePixels(picture->colour_document->GetTransform(), pixels,
                                            static_cast<uint32_t>(columns) * 4, static_cast<uint32_t>(rows));
  return pixmap;
}

void CCanvasThumbnail::ReadRow(int16_t source_row, int16_t first_column, int16_t count, uint32_t* row) {
  if (source) get_canvas_row_with_wet_paint(source, source_row, first_column, count, row);
}

void CLayerThumbnailBase::FillBackground(int16_t out_row, int16_t out_columns, int32_t source_width, double step,
                                         uint32_t* row) {
  // The squares are counted in output pixels but written at the source column that will be
  // sampled, so they stay 4 pixels wide at any scale. In row 0 columns 0 to 3 are light and 4 to 7
  // white; row 4 begins with white.
  each_sampled_column(out_columns, source_width, step, [&](int16_t j, int32_t x) {
    row[x] = ((out_row / 4) + (j / 4)) % 2 ? kCheckerWhite : kCheckerLight;
  });
}

void CLayerThumbnailBase::ReadRow(int16_t source_row, int16_t first_column, int16_t count, uint32_t* row) {
  if (!source) return;
  const ShortRect& b = source->bounds;
  if (source_row < b.top || source_row >= b.bottom) return;
  const int32_t from = std::max<int32_t>(first_column, b.left);
  const int32_t to = std::min<int32_t>(first_column + count, b.right);
  if (to <= from) return;
  // The place in the row where the item begins. With bounds from 100 to 300 and a request for
  // columns 0 to 999, index is 100 and inside is 200.
  int32_t index = from - first_column;
  int32_t inside = to - from;
  int32_t item_column = from - source->origin_h;
  // Values left of the item's pixel origin have no pixels to read.
  if (item_column < 0) {
    // If the pixel origin in that example is at 110, item_column is -10: inside shrinks to 190,
    // index moves to 110 and reading starts at the item's column 0.
    inside += item_column;
    index -= item_column;
    item_column = 0;
  }
  if (inside <= 0) return;
  ReadItemSpan(source_row, first_column, count, static_cast<int16_t>(source_row - source->origin_v),
               static_cast<int16_t>(item_column), static_cast<int16_t>(inside), static_cast<int16_t>(index), row);
}

void CLayerThumbnail::ReadItemSpan(int16_t, int16_t, int16_t, int16_t item_row, int16_t item_column, int16_t inside,
                                   int16_t index, uint32_t* row) {
  combine_picture_span(dynamic_cast<picture*>(source), item_row, item_column, inside, row + index);
}

void CShapeThumbnail::ReadItemSpan(int16_t source_row, int16_t first_column, int16_t, int16_t, int16_t, int16_t inside,
                                   int16_t index, uint32_t* row) {
  auto* s = dynamic_cast<shape*>(source);
  if (!s) return;
  // Shapes are drawn in canvas coordinates, so the clipped start is turned back into a canvas
  // column and the item row and column are not used.
  const auto column = static_cast<int16_t>(first_column + index);
  const ShortRect document{source_row, column, static_cast<int16_t>(source_row + 1), static_cast<int16_t>(column + inside)};
  const ShortRect destination{0, 0, 1, inside};
  // Each pass from its cached render where it has one, else drawn afresh at full opacity, so that
  // the thumbnail shows the shape however faint it is on the canvas. Renders made before the
  // shape last changed (moved by Align, by an undo, by a drag) show where it was: drawn afresh.
  const bool renders_current = s->cached_render_key == shape_render_key(*s);
  // The choice between cached and fresh is settled once, before a pass touches the shape's
  // opacity. A pass without a current render draws only if the shape has that fill or stroke.
  auto pass = [&](layer* render, bool drawn, int16_t which, uint16_t opacity, void (*set)(shape&, uint16_t)) {
    if (render && renders_current) {
      combine_picture_span(render, static_cast<int16_t>(source_row - render->origin_v),
                           static_cast<int16_t>(column - render->origin_h), inside, row + index);
      return;
    }
    if (!drawn) return;
    set(*s, kFullOpacity);
    // The setters change the shape itself, so the opacity passed in by value is put back right
    // after drawing.
    render_shape_to_buffer(s, document, 1, row + index, 1, inside, destination, which, 0, 0);
    set(*s, opacity);
  };
  // Both passes write into the same row, so this order lays the stroke over the fill.
  pass(s->cached_fill_render, s->flags & kItemFilled, kFillPass, shape_fill_opacity(*s), set_shape_fill_opacity);
  pass(s->cached_stroke_render, s->flags & kItemStroked, kStrokePass, shape_stroke_opacity(*s), set_shape_stroke_opacity);
}

void CTextThumbnail::ReadItemSpan(int16_t source_row, int16_t first_column, int16_t count, int16_t, int16_t, int16_t,
                                  int16_t, uint32_t* row) {
  auto* text = dynamic_cast<text_cruiser*>(source);
  if (!text || !text->text_record) return;
  const ShortRect line{source_row, first_column, static_cast<int16_t>(source_row + 1),
                       static_cast<int16_t>(first_column + count)};
  ShortRect shown{};
  // Only tells whether the text touches this row; the whole line is rendered below, not just the
  // shared part.
  if (!tbx_intersect_rect(&line, &text->bounds, &shown)) return;
  // A reference to the text's own record: the two fields changed below are the document's, so they
  // are saved first.
  TextRecord& record = *text->text_record;
  const float opacity = record.opacity;
  const int16_t method = record.composite_method;
  record.opacity = 1.0f;
  record.composite_method = 0;
  FixedAffine to_row;
  // In 16.16 fixed point 0x10000 is 1, so nothing is scaled. The shift brings the canvas position
  // (first_column, source_row) to the row's start: for column 0 of row 40 it is 0 across and -40
  // down.
  to_row.Set(0x10000, 0, 0, 0x10000, -(first_column << 16), -(source_row << 16), 0, 0);
  render_text_to_buffer(text, to_row, row, 1, count);
  // Has to be reached on every path after the change above, so a new early return must not go in
  // between.
  record.opacity = opacity;
  record.composite_method = method;
}

void CMaskThumbnail::ReadMaskRow(int16_t source_row, int16_t first_column, int16_t count, uint32_t* row, int16_t top,
                                 int16_t left) {
  // Clears the whole row first, so positions outside the mask, or a missing mask, end up black.
  std::fill(row, row + count, 0u);
  IPictureDatabase* values = source ? source->mask_plane.database() : nullptr;
  if (values) {
    const ShortRect b = mask_bounds_in_canvas(*source);
    const int32_t from = std::max<int32_t>(first_column, b.left), to = std::min<int32_t>(first_column + count, b.right);
    // top and left turn canvas positions into mask positions. With bounds starting at column 20
    // and left at 20, mask column 0 goes to row[20]; with left at 0, column 20 is read for the
    // same place.
    if (source_row >= b.top && source_row < b.bottom && to > from)
      values->pb_get_mask(static_cast<int16_t>(source_row - top), static_cast<int16_t>(from - left),
                          static_cast<int16_t>(to - from), row + (from - first_column), 2, false);
  }
  // Copies the value in bits 16 to 23 to the two lower bytes and sets the top byte: 0x00800000
  // becomes 0xFF808080, and 0 becomes 0xFF000000.
  for (int16_t i = 0; i < count; ++i) row[i] = 0xFF000000u | row[i] | row[i] >> 8 | row[i] >> 16;
}

void CLayerMaskThumbnail::ReadRow(int16_t source_row, int16_t first_column, int16_t count, uint32_t* row) {
  // Tested here because the bounds are taken from *source before ReadMaskRow makes its own test.
  if (!source) return;
  const ShortRect b = mask_bounds_in_canvas(*source);
  ReadMaskRow(source_row, first_column, count, row, b.top, b.left);
}

void CUserMaskThumbnail::ReadRow(int16_t source_row, int16_t first_column, int16_t count, uint32_t* row) {
  ReadMaskRow(source_row, first_column, count, row, 0, 0);
}

// The cache's getters: the thumbnail of the key and size, made on the first request, rendered in
// the current document's frame (the document's own for its composite).

namespace {

// Looks the thumbnail up and calls make only when there is none. A null key or a size of 0 or less
// is turned away before that, so make can count on a real object.
template <typename Make>
TbxPixMap** cached_pixmap(ThumbnailCache& cache, const void* key, int16_t size, canvas* frame, Make make) {
  if (!key || size <= 0) return nullptr;
  CThumbnail* thumbnail = cache.Find(key, size);
  if (!thumbnail) {
    thumbnail = make();
    if (!thumbnail) return nullptr;
    // Inserted before rendering, so if GetPixmap fails the object stays in the cache and a later
    // request renders again.
    cache.Insert(thumbnail, key, size);
  }
  return thumbnail->GetPixmap(size, frame);
}

}  // namespace

TbxPixMap** ThumbnailCache::GetDocumentThumbnail(canvas* document, int16_t size) {
  if (size <= 0) return nullptr;
  // Comes before the lookup, and in the other getters also before owner_ is passed on as the
  // frame.
  follow_frame();
  CThumbnail* thumbnail = FindComposite(size);
  if (!thumbnail) {
    // The document is needed only to make a composite; one already in the cache is served without
    // it.
    if (!document) return nullptr;
    thumbnail = new (std::nothrow) CDocumentThumbnail(document);
    if (!thumbnail) return nullptr;
    InsertComposite(thumbnail, size);
  }
  auto* composite = dynamic_cast<CDocumentThumbnail*>(thumbnail);
  // The composite's own document sets the frame if it has one, ahead of the argument.
  return thumbnail->GetPixmap(size, composite && composite->source ? composite->source : document);
}

TbxPixMap** ThumbnailCache::GetLayerThumbnail(cruiser* item, int16_t size) {
  // Groups get no thumbnail.
  if (!item || item->kind == kind_group) return nullptr;
  follow_frame();
  return cached_pixmap(*this, item, size, owner_, [item]() -> CThumbnail* {
    // The canvas flag is tested before the kinds, and it is what permits the static_cast. An item
    // that is neither canvas, shape nor text is treated as an image layer.
    if (item->is_canvas) return new (std::nothrow) CCanvasThumbnail(static_cast<canvas*>(item));
    if (item->kind == kind_shape) return new (std::nothrow) CShapeThumbnail(item);
    if (item->kind == kind_text) return new (std::nothrow) CTextThumbnail(item);
    return new (std::nothrow) CLayerThumbnail(item);
  });
}

TbxPixMap** ThumbnailCache::GetLayerMaskThumbnail(const MaskChannel* mask, int16_t size) {
  follow_frame();
  return cached_pixmap(*this, mask, size, owner_, [mask]() -> CThumbnail* { return new (std::nothrow) CLayerMaskThumbnail(mask); });
}

TbxPixMap** ThumbnailCache::GetUserMaskThumbnail(const MaskChannel* mask, int16_t size) {
  follow_frame();
  return cached_pixmap(*this, mask, size, owner_, [mask]() -> CThumbnail* { return new (std::nothrow) CUserMaskThumbnail(mask); });
}
