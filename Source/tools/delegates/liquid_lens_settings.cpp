#include "tools/delegates/liquid_lens_settings.h"

#include <cstring>

#include "app/dialogs/legacy_slider.h"
#include "app/graphics/packed_colours.h"
#include "app/values/byte_order.h"
#include "plugins/liquid_lens_state.h"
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

// The fields of the record that change byte order, by offset and width.
void swap_record(uint8_t* r) {
  swap_bytes16(r + 2);
  for (int offset : {4, 8, 12, 16}) swap_bytes32(r + offset);
  swap_bytes16(r + 20);
  swap_bytes16(r + 22);
}

}  // namespace

int32_t load_liquid_lens_settings(TbxHandle block) {
  if (!block || !*block) return 0;
  auto* r = reinterpret_cast<uint8_t*>(*block);
  swap_record(r);
  LiquidLensState& s = liquid_lens_state();
  s.lens_type = static_cast<int8_t>(r[0]);
  for (int i = 0; i < 4; ++i) std::memcpy(&s.params[i], r + 4 + 4 * i, 4);
  std::memcpy(&s.short_params[0], r + 20, 2);
  std::memcpy(&s.short_params[1], r + 22, 2);
  swap_record(r);
  return 0;
}

TbxHandle save_liquid_lens_settings() {
  TbxHandle block = tbx_alloc_handle(kLiquidLensRecordBytes);
  if (!block) return nullptr;
  auto* r = reinterpret_cast<uint8_t*>(*block);
  const LiquidLensState& s = liquid_lens_state();
  // The type as a word whose low byte is the type, then the parameters, the two short ones as
  // one word (the fifth in the low half), all in host order before the swap.
  const uint32_t type_word = static_cast<uint8_t>(s.lens_type);
  std::memcpy(r, &type_word, 4);
  for (int i = 0; i < 4; ++i) std::memcpy(r + 4 + 4 * i, &s.params[i], 4);
  const uint32_t shorts = static_cast<uint16_t>(s.short_params[0]) | (static_cast<uint32_t>(static_cast<uint16_t>(s.short_params[1])) << 16);
  std::memcpy(r + 20, &shorts, 4);
  swap_record(r);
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
  const int16_t type = static_cast<int16_t>(item - kFirstLensButtonItem + 1);
  const ShortRect& r = s.item_rects[item];
  ShortRect inset = r;
  tbx_inset_rect(&inset, 2, 2);
  if (TbxHandle picture = tbx_find_resource(kPictType, kLiquidLensPictures[type - 1])) {
    tbx_lock_handle(picture);
    tbx_draw_picture_in_rect(picture, &inset);
    tbx_unlock_handle(picture);
  }
  set_fore_color_packed(type == s.lens_type ? kRed : kWhite);
  const ShortRect strips[4] = {{r.top, r.left, static_cast<int16_t>(r.top + 2), r.right},
                               {r.top, r.left, r.bottom, static_cast<int16_t>(r.left + 2)},
                               {static_cast<int16_t>(r.bottom - 2), r.left, r.bottom, r.right},
                               {r.top, static_cast<int16_t>(r.right - 2), r.bottom, r.right}};
  for (const ShortRect& strip : strips) tbx_fill_rect(&strip);
  set_fore_color_packed(0);
}
