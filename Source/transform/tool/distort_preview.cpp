/*
 * Lifts the pixels of a rectangle out of the canvas or its current layer, draws them distorted
 * into that same picture while the handles move, and can put them back or soften the committed
 * result. Begin comes first: it copies the pixels and their selection coverage, erases them, and
 * keeps the erased picture as the ground that Clear restores and Update draws on through
 * ApplyDistort. SaveUnder gives the commit its own ground, and SmoothResult follows the commit.
 * The top byte of a pixel runs backwards: 0 is opaque or fully selected, 255 clear or unselected.
 */
#include "transform/tool/distort_preview.h"

#include <algorithm>
#include <cmath>

#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/layer.h"
#include "document/tree/picture.h"
#include "PicDB/picture_database.h"
#include "selection/selection_state.h"
#include "tbx_rect.h"
#include "transform/tool/distort_handles.h"
#include "transform/tool/layer_mask_carry.h"
#include "transform/tool/transform_distort.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr uint32_t kClearPixel = 0xFF000000u;

uint32_t with_top(uint32_t pixel, uint32_t top) { return (pixel & 0x00FFFFFFu) | (top << 24); }

// Scales the opacity, not the top byte, and truncates on the way back: an opaque pixel (top 0)
// with keep 0.5 gives 255 - 127.5, which becomes 127.
uint32_t scaled_top(uint32_t pixel, double keep) {
  const double opacity = (1.0 - (pixel >> 24) / 255.0) * keep;
  return with_top(pixel, static_cast<uint32_t>(static_cast<int32_t>(255.0 - 255.0 * opacity)));
}

bool has_selection(const canvas* c) { return c && canvas_has_selection(c, nullptr); }

ShortRect data_rect_of(const picture* p) {
  return ShortRect{p->origin_v, p->origin_h, static_cast<int16_t>(p->origin_v + p->height),
                   static_cast<int16_t>(p->origin_h + p->width)};
}

// Null for a source that is not a layer; the callers then leave bounds alone.
layer* layer_source(picture* source) { return dynamic_cast<layer*>(source); }

// Each value of the area, byte by byte, the mean of its 2 by 2 neighbourhood reaching up and
// to the right, where the selection (when given) selects it fully; the rest as in `start`.
PixelBlock smooth_block(const PixelBlock& t, const PixelBlock* selection, const ShortRect& area,
                        const PixelBlock& start) {
  PixelBlock out = start;
  // Takes one byte at a time, the top byte included, and reads t alone, so that values already
  // written to out do not feed later means.
  const auto mean = [&t](int32_t x, int32_t y) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      uint32_t sum = 0;
      for (int32_t j = -1; j <= 0; ++j)
        for (int32_t i = -1; i <= 0; ++i) {
          const int32_t sx = std::max<int32_t>(x + i, t.rect.left), sy = std::max<int32_t>(y + j, t.rect.top);
          sum += (t.at(sx, sy) >> shift) & 0xFF;
        }
      // Adding 2 rounds to nearest: 1, 2, 3 and 4 sum to 10 and give 3. The largest sum, 1020,
      // gives 255, so no byte spills into the next.
      result |= ((sum + 2) / 4) << shift;
    }
    return result;
  };
  // The mean around (x, y) lands at x - 1, so the first row and the last column of the area keep
  // their values from start.
  for (int32_t y = area.top + 1; y < area.bottom; ++y)
    for (int32_t x = area.left + 1; x < area.right; ++x) {
      if (selection && (selection->at(x, y) >> 24) != 0) continue;
      out.at(x - 1, y) = mean(x, y);
    }
  return out;
}

}  // namespace

// The block covers the whole rectangle even where the picture has no data: those pixels stay 0,
// which reads as opaque black or, for coverage, as fully selected. A null picture gives a block of
// zeros, an empty or inverted rectangle an empty block.
void read_picture_block(picture* source, const ShortRect& rect, PixelBlock& out) {
  out.rect = rect;
  out.pixels.assign(static_cast<size_t>(std::max(rect.right - rect.left, 0)) *
                        static_cast<size_t>(std::max(rect.bottom - rect.top, 0)),
                    0u);
  IPictureDatabase* db = source ? source->plane_database(plane_colour) : nullptr;
  if (!db || out.pixels.empty()) return;
  // Each pixel keeps the place of its own document column when the rectangle reaches past the
  // picture's data.
  const int32_t left = std::max<int32_t>(rect.left, source->origin_h);
  const int32_t right = std::min<int32_t>(rect.right, source->origin_h + source->width);
  for (int32_t y = rect.top; y < rect.bottom && left < right; ++y) {
    const int32_t row = y - source->origin_v;
    if (row < 0 || row >= source->height) continue;
    // The database counts from the picture's origin, the block from rect: with rect.left -3 and an
    // origin of 0, the first value read goes into the block's fourth column.
    db->pb_get(static_cast<int16_t>(row), static_cast<int16_t>(left - source->origin_h),
               static_cast<int16_t>(right - left), &out.at(left, y));
  }
}

// Clips as the read does, so whatever a block holds past the picture's data is dropped.
void write_picture_block(picture* target, const PixelBlock& block) {
  IPictureDatabase* db = target ? target->plane_database(plane_colour) : nullptr;
  if (!db || block.empty()) return;
  const ShortRect& rect = block.rect;
  const int32_t left = std::max<int32_t>(rect.left, target->origin_h);
  const int32_t right = std::min<int32_t>(rect.right, target->origin_h + target->width);
  for (int32_t y = rect.top; y < rect.bottom && left < right; ++y) {
    const int32_t row = y - target->origin_v;
    if (row < 0 || row >= target->height) continue;
    db->pb_put(static_cast<int16_t>(row), static_cast<int16_t>(left - target->origin_h),
               static_cast<int16_t>(right - left), &block.pixels[static_cast<size_t>(y - rect.top) * static_cast<size_t>(block.width()) + static_cast<size_t>(left - rect.left)]);
  }
}

// Rounds up: a zoom of 0x8000 (one half) gives 2, and 0xC000 (three quarters) gives 1.33 and so 2.
// A zoom of zero or less is kept out of the division.
int32_t preview_step_for_zoom(int32_t zoom) {
  if (zoom <= 0 || zoom >= 0x10000) return 1;
  return static_cast<int32_t>(std::ceil(65536.0 / zoom));
}

CPreview::CPreview(CHandles* h) : handles(h) {}

// Fails only when there is no document. The order matters: the copies are taken before the erase,
// the erased block after it, and source_bounds before Update can widen the layer's bounds.
// keep_source has to be set before the call, since EraseSource reads it here.
bool CPreview::Begin(ShortPoint top_left, ShortPoint bottom_right) {
  edit_area = current_edit_area();
  doc = edit_area ? edit_area->GetCanvas() : nullptr;
  if (!doc) return false;
  source = doc->current_layer ? dynamic_cast<picture*>(doc->current_layer) : static_cast<picture*>(doc);
  if (!source) source = doc;
  source_rect = ShortRect{top_left.v, top_left.h, bottom_right.v, bottom_right.h};
  height = source_rect.bottom - source_rect.top;
  width = source_rect.right - source_rect.left;
  read_picture_block(source, source_rect, source_copy);
  read_picture_block(doc, source_rect, mask_copy);
  // Without a selection every pixel counts as fully selected, whatever the canvas's top bytes
  // hold.
  if (!has_selection(doc))
    for (uint32_t& m : mask_copy.pixels) m &= 0x00FFFFFFu;
  EraseSource(false);
  // All of the source's data is kept, not just the rectangle, because the handles can carry the
  // rendering anywhere in it.
  read_picture_block(source, data_rect_of(source), erased);
  if (layer* l = layer_source(source)) source_bounds = l->bounds;
  preview_bounds = source_rect;
  // The mask shows as it will be where the pixels are shown as they will be.
  begin_layer_mask_preview(*this);
  step = preview_step_for_zoom(edit_area->Zoom());
  set_document_changed(doc->document_changed, true);
  translate_only = true;
  // The lifted pixels show where they were until the handles move.
  Update();
  translate_only = true;
  // Drawn back over what lifting left of them, partly selected pixels (a feathered edge) would
  // show lighter than they are, and a kept copy would show twice over; until the handles move the
  // view shows the document's own pixels, which Clear and the commit leave to the erased source.
  write_picture_block(source, source_copy);
  return true;
}

// Clear has to run while preview_bounds still describe the last rendering; only then are they
// replaced. The null dest makes ApplyDistort draw into source over the erased block.
void CPreview::Update() {
  if (!source || !handles) return;
  Clear(false);
  ApplyDistort(this, handles, nullptr, nullptr, 0, 0, step, has_selection(doc), doc->current_layer == nullptr);
  show_layer_mask_preview(*this);
  const ShortRect old = preview_bounds;
  // Starts inside out, so that the first corner sets all four sides. Corners are truncated toward
  // zero, as the rendering truncates its cell corners.
  ShortRect fresh{32767, 32767, -32768, -32768};
  for (const HandlePoint& c : handles->corners) {
    const auto x = static_cast<int16_t>(static_cast<int32_t>(c.x)), y = static_cast<int16_t>(static_cast<int32_t>(c.y));
    fresh.left = std::min(fresh.left, x);
    fresh.right = std::max(fresh.right, x);
    fresh.top = std::min(fresh.top, y);
    fresh.bottom = std::max(fresh.bottom, y);
  }
  preview_bounds = fresh;
  layer* l = layer_source(source);
  const ShortRect inside = l ? tbx_sect_rect(fresh, l->bounds) : fresh;
  // A layer whose bounds run from 10 to 50 across, with corners from 40 to 70, has 38 to 72 joined
  // in and so shows 10 to 72, cut to the data it has.
  if (l && !tbx_equal_rect(&inside, &fresh)) {
    // As far past the truncated corners as the rendering can reach.
    ShortRect reach = fresh;
    tbx_inset_rect(&reach, -2, -2);
    if (tbx_rect_is_empty(&l->bounds)) l->bounds = reach;
    else tbx_union_rect(&l->bounds, &reach, &l->bounds);
    l->bounds = tbx_sect_rect(l->bounds, data_rect_of(source));
  }
  // The old place is repainted along with the new one, since it holds the erased source again.
  ShortRect both{};
  tbx_union_rect(&old, &fresh, &both);
  if (edit_area && edit_area == current_edit_area()) InvalidateHandles(&both);
}

// Does nothing before Begin has filled the erased block or after Free has dropped it.
// preview_bounds stay as they are, so a second call writes the same pixels again.
void CPreview::Clear(bool redraw) {
  if (!source || erased.empty()) return;
  // What the last rendering covered goes back to the erased source; the rendering reaches one
  // pixel past the truncated corners.
  ShortRect area = preview_bounds;
  tbx_inset_rect(&area, -2, -2);
  // Given the area before it is cut to the erased block, because the mask preview has a rectangle
  // of its own and clips to that.
  clear_layer_mask_preview(*this, area);
  const ShortRect& e = erased.rect;
  area = ShortRect{std::max(area.top, e.top), std::max(area.left, e.left), std::min(area.bottom, e.bottom),
                   std::min(area.right, e.right)};
  if (area.right > area.left && area.bottom > area.top) {
    PixelBlock part;
    part.rect = area;
    part.pixels.resize(static_cast<size_t>(area.right - area.left) * static_cast<size_t>(area.bottom - area.top));
    for (int32_t y = area.top; y < area.bottom; ++y)
      for (int32_t x = area.left; x < area.right; ++x) part.at(x, y) = erased.at(x, y);
    write_picture_block(source, part);
  }
  // The bounds go back even when no pixels did, because Update may have widened them.
  if (layer* l = layer_source(source)) l->bounds = source_bounds;
  if (redraw && edit_area && edit_area == current_edit_area()) InvalidateHandles(&preview_bounds);
}

// Needs mask_copy filled. A kept source is not written, though a redraw asked for still happens.
void CPreview::EraseSource(bool redraw) {
  if (!keep_source && source && doc) {
    PixelBlock rows;
    read_picture_block(source, source_rect, rows);
    const bool selection = has_selection(doc);
    const bool is_canvas = source == static_cast<picture*>(doc);
    const uint32_t paper = doc->paper_colour & 0x00FFFFFFu;
    for (int32_t y = source_rect.top; y < source_rect.bottom; ++y)
      for (int32_t x = source_rect.left; x < source_rect.right; ++x) {
        uint32_t& colour = rows.at(x, y);
        const uint32_t m = mask_copy.at(x, y) >> 24;
        // A canvas pixel takes the paper colour but keeps its top byte, which is selection
        // coverage there and not transparency.
        if (!selection) {
          colour = is_canvas ? with_top(paper, colour >> 24) : kClearPixel;
        } else if (m != 255) {
          if (is_canvas) {
            // Lays the old colour, at its unselected share, over paper at the selected share. With
            // m at 0 only paper is left; with m at 128 the old colour weighs about two thirds, as
            // the result is divided by the joint opacity. The pixel's own coverage byte then goes
            // back on top.
            uint32_t top = with_top(colour, 255 - m);
            CompositeOverPrecise(&top, with_top(paper, m));
            colour = with_top(top, colour >> 24);
          } else {
            // m / 255 is the share the selection leaves behind: 0 for a fully selected pixel,
            // which goes clear.
            colour = scaled_top(colour, m / 255.0);
          }
        }
      }
    write_picture_block(source, rows);
  }
  if (redraw && doc) {
    set_document_changed(doc->document_changed, true);
    InvalidateHandles(&source_rect);
  }
}

// Undoes EraseSource from source_copy, so it has to run before Free. It starts from the source's
// present rows, so that pixels the selection left out keep what they hold now.
void CPreview::RestoreSource(bool redraw) {
  if (doc && source && !source_copy.empty() && !keep_source) {
    PixelBlock rows;
    read_picture_block(source, source_rect, rows);
    const bool selection = has_selection(doc);
    const bool is_canvas = source == static_cast<picture*>(doc);
    for (int32_t y = source_rect.top; y < source_rect.bottom; ++y)
      for (int32_t x = source_rect.left; x < source_rect.right; ++x) {
        const uint32_t copy = source_copy.at(x, y);
        uint32_t& colour = rows.at(x, y);
        if (selection) {
          // A coverage of 255 marks a pixel that EraseSource passed over.
          if ((mask_copy.at(x, y) >> 24) != 255) colour = copy;
        } else {
          colour = is_canvas ? with_top(copy, colour >> 24) : copy;
        }
      }
    write_picture_block(source, rows);
    set_document_changed(doc->document_changed, true);
  }
  if (redraw) InvalidateHandles(&source_rect);
}

// A commit to a layer drops every pixel that backup does not hold, so this must come before it.
// The source is read as it stands: a preview not yet cleared would end up under the committed
// pixels.
void CPreview::SaveUnder() {
  if (!source) return;
  // The far corners are pixels the rendering may write, hence the + 1. Moving the start up to 0
  // keeps the size: left -5 and right 20 give 0 to 26.
  const ShortRect area{std::max<int16_t>(preview_bounds.top, 0), std::max<int16_t>(preview_bounds.left, 0),
                       static_cast<int16_t>(std::max<int16_t>(preview_bounds.top, 0) + preview_bounds.bottom - preview_bounds.top + 1),
                       static_cast<int16_t>(std::max<int16_t>(preview_bounds.left, 0) + preview_bounds.right - preview_bounds.left + 1)};
  read_picture_block(source, area, backup);
}

void CPreview::ReleaseUnder() { backup = PixelBlock{}; }

// Has to run before settle_layer_mask, which empties layer_mask_result.
void CPreview::SmoothResult() {
  if (!source || !doc) return;
  // Each pixel of the committed area becomes the mean of its 2 by 2 neighbourhood, so that the
  // hard steps of the forward mapping are softened; clear black becomes clear white first, so
  // that the edges do not darken.
  const ShortRect grown{static_cast<int16_t>(std::max(preview_bounds.top - 2, 0)),
                        static_cast<int16_t>(std::max(preview_bounds.left - 2, 0)),
                        static_cast<int16_t>(std::max(preview_bounds.top - 2, 0) + preview_bounds.bottom - preview_bounds.top + 4),
                        static_cast<int16_t>(std::max(preview_bounds.left - 2, 0) + preview_bounds.right - preview_bounds.left + 4)};
  PixelBlock t;
  read_picture_block(source, grown, t);
  if (t.empty()) return;
  for (uint32_t& p : t.pixels)
    if (p == kClearPixel) p = 0xFFFFFFFFu;
  const bool selection = has_selection(doc);
  PixelBlock canvas_rows;
  // Once the commit has run, the canvas's top bytes hold the coverage that travelled with the
  // pixels, so the smoothing goes by their new place.
  if (selection) read_picture_block(doc, grown, canvas_rows);
  write_picture_block(source, smooth_block(t, selection ? &canvas_rows : nullptr, grown, t));
  // A carried layer mask is softened the same way, so that it stays under its pixels.
  PixelBlock& mask = layer_mask_result;
  if (mask.empty()) return;
  PixelBlock m;
  m.rect = grown;
  m.pixels.resize(t.pixels.size());
  // Past the mask's rectangle the nearest edge value is repeated: with columns 10 to 19, x = 8
  // reads column 10. Zeros there would pull the border means down.
  for (int32_t y = grown.top; y < grown.bottom; ++y)
    for (int32_t x = grown.left; x < grown.right; ++x)
      m.at(x, y) = mask.at(std::clamp<int32_t>(x, mask.rect.left, mask.rect.right - 1),
                           std::clamp<int32_t>(y, mask.rect.top, mask.rect.bottom - 1));
  const PixelBlock smoothed = smooth_block(m, selection ? &canvas_rows : nullptr, grown, m);
  // The repeated border served the means only and is not written back.
  for (int32_t y = grown.top; y < grown.bottom; ++y)
    for (int32_t x = grown.left; x < grown.right; ++x)
      if (mask.holds(x, y)) mask.at(x, y) = smoothed.at(x, y);
}

// Bounds, corners and centre each get room for a handle; extra is joined last without it and may
// be null.
ShortRect CPreview::HandleArea(const ShortRect* extra) const {
  ShortRect area = handles ? handles->bounds : ShortRect{};
  const int16_t size = handle_size_for(edit_area);
  if (handles) {
    for (const HandlePoint& c : handles->corners) {
      const auto x = static_cast<int16_t>(static_cast<int32_t>(c.x)), y = static_cast<int16_t>(static_cast<int32_t>(c.y));
      const ShortRect dot{y, x, y, x};
      tbx_union_rect(&area, &dot, &area);
    }
    tbx_inset_rect(&area, static_cast<int16_t>(-size), static_cast<int16_t>(-size));
    // The centre gets its own square after the growth, so that its margin is not added twice.
    const auto cx = static_cast<int16_t>(static_cast<int32_t>(handles->centre.x));
    const auto cy = static_cast<int16_t>(static_cast<int32_t>(handles->centre.y));
    const ShortRect around{static_cast<int16_t>(cy - size), static_cast<int16_t>(cx - size),
                           static_cast<int16_t>(cy + size), static_cast<int16_t>(cx + size)};
    tbx_union_rect(&area, &around, &area);
  }
  if (extra) tbx_union_rect(&area, extra, &area);
  return area;
}

void CPreview::Redraw(const ShortRect& area) {
  if (!edit_area || !doc) return;
  // The handles are drawn in window pixels a little beyond their document size.
  ShortRect grown = area;
  tbx_inset_rect(&grown, -6, -6);
  redraw_window_rect(edit_area->GetView(), &grown, nullptr);
}

// Does nothing once another edit area is current. extra may be null, which leaves the handles' own
// area.
void CPreview::InvalidateHandles(const ShortRect* extra) {
  if (!edit_area || edit_area != current_edit_area()) return;
  const ShortRect area = HandleArea(extra);
  if (area.left < 0 || area.top < 0 || area.right > doc->width || area.bottom > doc->height) edit_area->PaintSurround();
  Redraw(area);
}

// Ending the mask preview reaches the layer through source, so the layer must still exist. Only
// pixel blocks go; pointers, bounds and flags stay until Reset.
void CPreview::Free() {
  end_layer_mask_preview(*this);
  source_copy = PixelBlock{};
  mask_copy = PixelBlock{};
  erased = PixelBlock{};
  backup = PixelBlock{};
  layer_mask_copy = PixelBlock{};
  layer_mask_result = PixelBlock{};
}

// The mask preview ends before source becomes null, or the layer could no longer be found and
// would go on showing the preview's values. The pixel blocks are left to Free, and keep_source has
// to be set again afterwards.
void CPreview::Reset() {
  end_layer_mask_preview(*this);
  edit_area = nullptr;
  doc = nullptr;
  source = nullptr;
  height = width = 0;
  source_bounds = ShortRect{};
  step = 0;
  keep_source = false;
  translate_only = false;
}
