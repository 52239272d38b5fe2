/*
 * Draws a selection's moving dashed outline in a window and keeps its one-bit bitmaps between
 * frames. draw_marching_ants drops calls that come too soon, has prepare_marquee_bitmaps redraw
 * the outline when marquee_bitmap_valid is 0, masks the outline with the current phase's dashes
 * one band of rows at a time, and copies the outlined parts of each band to the screen. The
 * bitmaps and the phase are a single static set, shared by whatever edit areas are passed in.
 */
#include "selection/ants/marching_ants.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "color/outlines/outline_cells.h"
#include "document/tree/canvas.h"
#include "RgbColor16.h"
#include "selection/selection_outline.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/view_toggles.h"

namespace {

// Each mask is the one before it rotated left by one bit, four pixels on and four off, so dashes
// show along horizontal and vertical edges alike. The four bytes of a mask are equal, so byte
// order does not matter and the pattern runs on unbroken from word to word.
constexpr uint32_t kDashMasks[kMarqueePhases] = {0xF0F0F0F0, 0xE1E1E1E1, 0xC3C3C3C3, 0x87878787,
                                                 0x0F0F0F0F, 0x1E1E1E1E, 0x3C3C3C3C, 0x78787878};
// The transfer modes of the two copies: set source bits clear to the background colour, then
// invert what lies under them.
constexpr int16_t kModeInvert = 2;
constexpr int16_t kModeClear = 3;
constexpr ShortRect kWideOpenClip{-32768, -32768, 32767, 32767};
constexpr RgbColor16 kBlack{0, 0, 0};
constexpr RgbColor16 kWhite{0xFFFF, 0xFFFF, 0xFFFF};

// Rows are whole 32-bit words, as the drawing loops need: 33 pixels take (64 / 32) * 4 = 8 bytes.
int32_t row_bytes_for(int32_t width) { return ((width + 31) / 32) * 4; }

void release(TbxBitMap& map, int32_t& size) {
  if (size > 0) tbx_free_block(map.baseAddr);
  map = TbxBitMap{};
  size = 0;
}

// A map of the width and height, reused when it has them already; false without memory.
bool ready_map(TbxBitMap& map, int32_t& size, int32_t width, int32_t height) {
  const int32_t row_bytes = row_bytes_for(width);
  const int32_t height_had = map.bounds.bottom - map.bounds.top;
  const int32_t width_had = map.bounds.right - map.bounds.left;
  if (size > 0 && width_had == width && height_had == height) return true;
  // Releasing first means a failed allocation leaves the map empty with size 0, which the drawing
  // tests for. On success the caller must set the bounds, since the next call compares them to
  // decide on reuse.
  release(map, size);
  const int32_t bytes = row_bytes * height;
  void* memory = bytes > 0 ? tbx_alloc_block(bytes) : nullptr;
  if (!memory) return false;
  map.baseAddr = memory;
  map.rowBytes = static_cast<uint16_t>(row_bytes);
  size = bytes;
  return true;
}

}  // namespace

MarqueeBitmaps& marquee_bitmaps() {
  static MarqueeBitmaps bitmaps;
  return bitmaps;
}

// The second modulo keeps the index in range for negative rows: row -3 at phase 1 gives -2, then
// 6, so 0x3C3C3C3C.
uint32_t marquee_dash_mask(int32_t row, uint8_t phase) {
  const int32_t index = ((row + phase) % kMarqueePhases + kMarqueePhases) % kMarqueePhases;
  return kDashMasks[index];
}

void free_marquee_bitmaps() {
  MarqueeBitmaps& m = marquee_bitmaps();
  release(m.outline, m.outline_size);
  release(m.band, m.band_size);
  release(m.rising, m.rising_size);
  marquee_bitmap_valid = 0;
}

bool prepare_marquee_bitmaps(BrslEditArea* area, const ShortRect& d) {
  if (!area || !area->GetCanvas()) return false;
  MarqueeBitmaps& m = marquee_bitmaps();
  const int32_t w = d.right - d.left, h = d.bottom - d.top;
  if (w <= 0 || h <= 0) return false;
  if (!ready_map(m.outline, m.outline_size, w, h)) return false;
  m.outline.bounds = d;
  std::memset(m.outline.baseAddr, 0, static_cast<size_t>(m.outline_size));
  const bool band_had = m.band_size > 0 && m.band.bounds.right == w;
  if (!band_had) {
    if (!ready_map(m.band, m.band_size, w, kMarqueeBandRows)) return false;
    m.band.bounds = ShortRect{0, 0, kMarqueeBandRows, static_cast<int16_t>(w)};
    std::memset(m.band.baseAddr, 0, static_cast<size_t>(m.band_size));
  }
  // Without room for it those edges are drawn with the rows' dashes like the others.
  TbxBitMap* rising = nullptr;
  if (ready_map(m.rising, m.rising_size, w, h)) {
    m.rising.bounds = d;
    std::memset(m.rising.baseAddr, 0, static_cast<size_t>(m.rising_size));
    rising = &m.rising;
  }
  draw_marquee_segments(area, area->GetCanvas()->selection_state.ants_outline, m.outline, rising);
  marquee_bitmap_valid = 1;
  return true;
}

void draw_marching_ants(BrslEditArea* area, bool advance) {
  MarqueeBitmaps& m = marquee_bitmaps();
  const uint32_t now = tbx_ticks_since_start();
  // The unsigned difference stays right when the tick count wraps; 0 stands for no drawing yet.
  if (m.last_drawing != 0 && now - m.last_drawing < kMarqueeStepTicks) return;
  m.last_drawing = now;
  canvas* c = area ? area->GetCanvas() : nullptr;
  TbxWindowRecord* window = area ? area->GetToolboxWindow() : nullptr;
  bool rebuilt = false;
  if (c && window) {
    TbxCGrafPort* saved = nullptr;
    tbx_get_current_port(&saved);
    tbx_set_current_port(&window->port);
    ShortRect d;
    edit_area_content_rect(area, d);
    tbx_clip_rect(&d);
    const CanvasSelectionState& s = c->selection_state;
    if (c->selection_active && s.marquee_shown && !tbx_rect_is_empty(&d)) {
      // Nothing here compares d with the outline's bounds, so a change to the outline or the
      // content rect has to clear the flag. The row offsets below count from d.top and rely on the
      // two matching.
      if (!marquee_bitmap_valid) rebuilt = prepare_marquee_bitmaps(area, d);
      TbxPixMapHandle port_map = window->port.portPixMap;
      if (marquee_bitmap_valid && m.outline_size > 0 && m.band_size > 0 && port_map && *port_map) {
        tbx_set_fore_color(&kBlack);
        tbx_set_back_color(&kWhite);
        auto* screen = reinterpret_cast<TbxBitMap*>(*port_map);
        const int32_t words = m.band.rowBytes / 4;
        // The words of the band's columns that hold any of the outline: only their runs are put
        // on screen, the two copies changing nothing where the outline has no pixel. A whole
        // picture's outline is four edges in a window of mostly empty columns.
        std::vector<uint8_t> outlined(static_cast<size_t>(words));
        for (int32_t top = d.top; top < d.bottom; top += kMarqueeBandRows) {
          ShortRect band{static_cast<int16_t>(top), d.left, static_cast<int16_t>(top + kMarqueeBandRows), d.right};
          if (!tbx_intersect_rect(&band, &d, &band)) continue;
          std::fill(outlined.begin(), outlined.end(), 0);
          for (int32_t y = band.top; y < band.bottom; ++y) {
            const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(m.outline.baseAddr) +
                                                                 static_cast<size_t>(y - d.top) * m.outline.rowBytes);
            auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(m.band.baseAddr) +
                                                   static_cast<size_t>(y - band.top) * m.band.rowBytes);
            const uint32_t dash = marquee_dash_mask(y, m.phase);
            if (m.rising_size > 0) {
              // The dashes of a climbing edge move one pixel back from row to row instead.
              const auto* climbing = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(m.rising.baseAddr) +
                                                                       static_cast<size_t>(y - d.top) * m.rising.rowBytes);
              // The row masks depend on x + y, which stays constant along an edge rising to the
              // right at 45 degrees, so that edge would come out solid. Negating the row makes
              // them depend on x - y, which changes by 2 with each pixel of it.
              const uint32_t climbing_dash = marquee_dash_mask(-y, m.phase);
              for (int32_t j = 0; j < words; ++j) {
                to[j] = (from[j] & ~climbing[j] & dash) | (climbing[j] & climbing_dash);
                outlined[static_cast<size_t>(j)] |= (from[j] | climbing[j]) != 0;
              }
            } else {
              for (int32_t j = 0; j < words; ++j) {
                to[j] = from[j] & dash;
                outlined[static_cast<size_t>(j)] |= from[j] != 0;
              }
            }
          }
          for (int32_t j = 0; j < words;) {
            if (!outlined[static_cast<size_t>(j)]) {
              ++j;
              continue;
            }
            const int32_t first = j;
            while (j < words && outlined[static_cast<size_t>(j)]) ++j;
            // With d.left 10 and words 1 and 2 outlined, the run spans 42 to 106. The cap drops
            // the padding bits of the last word.
            const int32_t left = d.left + first * 32;
            const int32_t right = std::min<int32_t>(d.left + j * 32, band.right);
            if (right <= left) continue;
            const ShortRect run{band.top, static_cast<int16_t>(left), band.bottom, static_cast<int16_t>(right)};
            // The whole outline is first set to white, then the dashes are inverted to black.
            // Inverting alone would depend on what the last frame left there; this way no frame
            // needs erasing.
            tbx_copy_pixels(&m.outline, screen, &run, &run, kModeClear, nullptr);
            const ShortRect rows{0, static_cast<int16_t>(left - d.left), static_cast<int16_t>(band.bottom - band.top),
                                 static_cast<int16_t>(right - d.left)};
            tbx_copy_pixels(&m.band, screen, &rows, &run, kModeInvert, nullptr);
          }
        }
      }
    }
    tbx_clip_rect(&kWideOpenClip);
    tbx_set_current_port(saved);
  }
  // A frame that rebuilt the bitmaps keeps its phase for the next one.
  if (advance && !rebuilt) m.phase = static_cast<uint8_t>((m.phase + 1) % kMarqueePhases);
}
