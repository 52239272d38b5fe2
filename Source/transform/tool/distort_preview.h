// What a free transformation holds between lifting the pixels and committing or cancelling: the
// lifted pixels of the source rectangle with their selection coverage, the source with those
// pixels erased, and the rendering of the handles' quadrilateral shown while the user drags.
// The rendering is drawn into the source itself over a copy of the erased source, so that the
// view shows the transformed pixels where the commit will put them; clearing puts the erased
// source back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ShortPoint.h"
#include "ShortRect.h"

class BrslEditArea;
class canvas;
class picture;
class CHandles;

// Pixels of a document rectangle, row by row.
struct PixelBlock {
  ShortRect rect{};
  std::vector<uint32_t> pixels;

  bool empty() const { return pixels.empty(); }
  int32_t width() const { return rect.right - rect.left; }
  bool holds(int32_t x, int32_t y) const {
    return !pixels.empty() && x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
  }
  uint32_t& at(int32_t x, int32_t y) {
    return pixels[static_cast<size_t>(y - rect.top) * static_cast<size_t>(width()) + static_cast<size_t>(x - rect.left)];
  }
  uint32_t at(int32_t x, int32_t y) const {
    return pixels[static_cast<size_t>(y - rect.top) * static_cast<size_t>(width()) + static_cast<size_t>(x - rect.left)];
  }
};

// The picture's colour plane over a document rectangle (clipped to its data), and back.
void read_picture_block(picture* source, const ShortRect& rect, PixelBlock& out);
void write_picture_block(picture* target, const PixelBlock& block);

class CPreview {
 public:
  explicit CPreview(CHandles* handles);

  bool Begin(ShortPoint top_left, ShortPoint bottom_right);
  void Update();
  void Clear(bool redraw);
  void EraseSource(bool redraw);
  void RestoreSource(bool redraw);
  void SaveUnder();
  void ReleaseUnder();
  void SmoothResult();
  void InvalidateHandles(const ShortRect* extra);
  void Free();
  void Reset();

  BrslEditArea* edit_area = nullptr;
  canvas* doc = nullptr;
  // The canvas's current layer, or the canvas itself.
  picture* source = nullptr;
  int32_t height = 0;
  int32_t width = 0;
  // The lifted pixels as they were, and the canvas pixels of the rectangle, whose top bytes are
  // the selection coverage (0 everywhere without a selection).
  PixelBlock source_copy;
  PixelBlock mask_copy;
  // The source with the lifted pixels erased, under everything the rendering may reach; the
  // preview is drawn over it and cleared back to it.
  PixelBlock erased;
  // The source under the preview bounds at commit.
  PixelBlock backup;
  // For a layer with a layer mask, one mask value a word: the values under the source
  // rectangle as they were, and the mask as it becomes, which the rendering writes each carried
  // value into where it writes that value's pixel.
  PixelBlock layer_mask_copy;
  PixelBlock layer_mask_result;
  // While the user drags a layer with a layer mask, the mask as the rendering shows it: the
  // values under the source rectangle (above) go where the preview draws their pixels, over the
  // mask as lifting leaves it; the view shows it in place of the stored mask.
  PixelBlock layer_mask_preview;
  ShortRect source_rect{};
  ShortRect preview_bounds{};
  // A layer source's bounds when the preview began: the compositor shows a layer only within its
  // bounds, so they take in the rendering while it reaches past them, and go back with it.
  ShortRect source_bounds{};
  int32_t step = 0;
  CHandles* handles = nullptr;
  bool keep_source = false;
  bool translate_only = false;

 private:
  ShortRect HandleArea(const ShortRect* extra) const;
  void Redraw(const ShortRect& area);
};

// The sampling step of the preview at a 16.16 zoom: one document pixel per screen pixel.
int32_t preview_step_for_zoom(int32_t zoom);
