/*
 * Moves the lens settings between the shared LiquidLensState and a big-endian block, and draws the
 * dialog's items from that same state. Loading and saving both work on a local record and swap its
 * bytes there, so neither the block being read nor the live state is ever left in the wrong byte
 * order.
 */
#include "tools/delegates/liquid_lens_settings.h"

#include <cstring>

#include "app/dialogs/legacy_slider.h"
#include "app/graphics/packed_colours.h"
#include "app/values/byte_order.h"
#include "plugins/liquid_lens_state.h"
#include "tools/delegates/LiquidLensSettingsRecord.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_picture.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "TbxWindowRecord.h"

namespace {

constexpr uint32_t kPictType = 0x50494354;  // 'PICT'
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kWhite = 0xFFFFFF;

// Every field but the type byte changes byte order between the host and the block.
void swap_record(LiquidLensSettingsRecord& r) {
  // Swapping twice restores the value, so the same function serves loading and saving.
  swap_bytes16(&r.zero_word);
  for (int32_t& p : r.params) swap_bytes32(&p);
  for (int16_t& p : r.short_params) swap_bytes16(&p);
}

}  // namespace

int32_t load_liquid_lens_settings(TbxHandle block) {
  // A null or empty handle leaves the current settings as they are, and the result is 0 either
  // way.
  if (!block || !*block) return 0;
  // Read through a copy, so that the block stays big-endian.
  LiquidLensSettingsRecord r;
  // The block must hold at least the record's 24 bytes.
  std::memcpy(&r, *block, sizeof r);
  swap_record(r);
  LiquidLensState& s = liquid_lens_state();
  s.lens_type = r.lens_type;
  for (int i = 0; i < 4; ++i) s.params[i] = r.params[i];
  // The two short values are the dialog's left and top position, in that order.
  s.dialog_left = r.short_params[0];
  s.dialog_top = r.short_params[1];
  return 0;
}

TbxHandle save_liquid_lens_settings() {
  TbxHandle block = tbx_alloc_handle(kLiquidLensRecordBytes);
  if (!block) return nullptr;
  const LiquidLensState& s = liquid_lens_state();
  LiquidLensSettingsRecord r;
  r.lens_type = static_cast<int8_t>(s.lens_type);
  for (int i = 0; i < 4; ++i) r.params[i] = s.params[i];
  r.short_params[0] = s.dialog_left;
  r.short_params[1] = s.dialog_top;
  swap_record(r);
  std::memcpy(*block, &r, sizeof r);
  return block;
}

void draw_liquid_lens_dialog_item(TbxDialogPtr dialog, int16_t item) {
  LiquidLensState& s = liquid_lens_state();
  if (item >= kFirstLensSliderItem && item <= kLastLensSliderItem) {
    slider_sync_to_value(s.sliders[item - kFirstLensSliderItem]);
    return;
  }
  if (item < kFirstLensButtonItem || item > kLastLensButtonItem || !dialog) return;
  tbx_set_current_port(&dialog->port);
  // Items 9 to 15 become types 1 to 7, and the picture table counts from 0: item 12 is type 4,
  // entry 3, picture 15203.
  const int16_t type = static_cast<int16_t>(item - kFirstLensButtonItem + 1);
  const ShortRect& r = s.item_rects[item];
  ShortRect inset = r;
  // Leaves a two-pixel margin that the frame strips below fill exactly, so picture and frame do
  // not overlap.
  tbx_inset_rect(&inset, 2, 2);
  if (TbxHandle picture = tbx_find_resource(kPictType, kLiquidLensPictures[type - 1])) {
    tbx_lock_handle(picture);
    tbx_draw_picture_in_rect(picture, &inset);
    tbx_unlock_handle(picture);
  }
  // Other buttons are framed in white, which paints over an earlier red frame when the choice
  // moves.
  set_fore_color_packed(type == s.lens_type ? kRed : kWhite);
  const ShortRect strips[4] = {{r.top, r.left, static_cast<int16_t>(r.top + 2), r.right},
                               {r.top, r.left, r.bottom, static_cast<int16_t>(r.left + 2)},
                               {static_cast<int16_t>(r.bottom - 2), r.left, r.bottom, r.right},
                               {r.top, static_cast<int16_t>(r.right - 2), r.bottom, r.right}};
  for (const ShortRect& strip : strips) tbx_fill_rect(&strip);
  // Put back to 0 so that later drawing in this port does not inherit the frame colour.
  set_fore_color_packed(0);
}
