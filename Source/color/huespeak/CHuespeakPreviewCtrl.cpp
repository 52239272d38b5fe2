/*
 * Runs a Huespeak program over the target rows, collects the resulting pixels in a pixel map and
 * paints that map on request. RenderPreview needs the target, the program and preview_map set
 * beforehand: it fills the map but does not allocate it, and without one the rows are dropped.
 * Drawing copies what the last render left, so it does not run the program again.
 */
#include "color/huespeak/CHuespeakPreviewCtrl.h"

#include <algorithm>

#include "app/graphics/packed_colours.h"
#include "app/graphics/pixmaps.h"
#include "color/huespeak/huespeak_pass.h"
#include "tbx_draw.h"

namespace {

constexpr int16_t kCopyMode = 0;

// Copies n pixels into row y of the preview map through a one-row map, clipped to the map.
void put_row(TbxPixMapHandle one_row, TbxPixMapHandle map, int16_t y, const uint32_t* pixels, int16_t n) {
  if (!one_row || !map || !pixels) return;
  const ShortRect& bounds = (*map)->bounds;
  // Rows outside the map are skipped, and a row wider than the map is cut on the right: 300 pixels
  // into a map 200 wide copies 200.
  if (y < bounds.top || y >= bounds.bottom) return;
  const auto w = static_cast<int16_t>(std::min<int32_t>(n, bounds.right - bounds.left));
  if (w <= 0) return;
  // The map holds colours only: the mask byte of the picture's pixels is no part of the view.
  auto* line = static_cast<uint32_t*>((*one_row)->baseAddr);
  for (int16_t x = 0; x < w; ++x) line[x] = pixels[x] & 0x00FFFFFFu;
  const ShortRect from{0, 0, 1, w};
  const ShortRect to{y, 0, static_cast<int16_t>(y + 1), w};
  tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*one_row), reinterpret_cast<TbxBitMap*>(*map), &from, &to,
                  kCopyMode, nullptr);
}

}  // namespace

CHuespeakPreviewCtrl& huespeak_preview() {
  static CHuespeakPreviewCtrl control;
  return control;
}

CHuespeakPreviewCtrl::~CHuespeakPreviewCtrl() { ReleasePreviewMap(); }

void CHuespeakPreviewCtrl::ReleasePreviewMap() {
  dispose_pixmap32(preview_map);
  // Clearing the handle keeps a later release or the destructor from disposing of the same map
  // twice, and makes DrawPicture do nothing.
  preview_map = nullptr;
}

void CHuespeakPreviewCtrl::RenderPreview() {
  if (!target.target || clause_count <= 0 || !program) return;
  const HuespeakUse use = scan_huespeak_program(program, clause_count);
  TbxPixMapHandle target_line = new_pixmap32(1, std::max<int16_t>(target.width, 1));
  TbxPixMapHandle underneath_line =
      use.reads_underneath && has_underneath ? new_pixmap32(1, std::max<int16_t>(underneath.width, 1)) : nullptr;
  // The pass runs only if each row map asked for was allocated; otherwise the preview map keeps
  // its old content.
  if (target_line && (underneath_line || !(use.reads_underneath && has_underneath))) {
    set_fore_color_packed(PackedRgb{0x000000});
    set_back_color_packed(PackedRgb{0xFFFFFF});
    const HuespeakTarget* under = has_underneath ? &underneath : nullptr;
    run_huespeak_pass(&target, under, program, clause_count, use,
                      [&](int16_t y, const uint32_t* target_row, const uint32_t* underneath_row) {
                        if (use.writes_target) put_row(target_line, preview_map, y, target_row, target.width);
                        // The row moves from the target's coordinates to the underneath picture's:
                        // with tops 10 and 50, y = 12 becomes 52.
                        if (use.writes_underneath && under)
                          put_row(underneath_line, preview_map, static_cast<int16_t>(y - target.bounds.top + under->bounds.top),
                                  underneath_row, std::min(target.width, under->width));
                      });
  }
  // Both row maps end here whether or not the pass ran.
  dispose_pixmap32(target_line);
  dispose_pixmap32(underneath_line);
}

void CHuespeakPreviewCtrl::DrawPicturePart(TbxBitMap* destination, const ShortRect& source, const ShortRect& destination_rect) {
  DrawPicture(destination, source, destination_rect);
}

void CHuespeakPreviewCtrl::DrawPicture(TbxBitMap* destination, const ShortRect& source, const ShortRect& destination_rect) {
  if (!preview_map || !destination) return;
  set_fore_color_packed(PackedRgb{0x000000});
  set_back_color_packed(PackedRgb{0xFFFFFF});
  tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*preview_map), destination, &source, &destination_rect, kCopyMode,
                  nullptr);
}
