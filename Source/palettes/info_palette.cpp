#include "palettes/info_palette.h"

#include "commands/control_binding.h"
#include "palettes/palette_obj.h"
#include "palettes/score_card_object.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"

InfoReadout& info_readout() {
  static InfoReadout readout;
  return readout;
}

void publish_info_position(int32_t x, int32_t y) {
  info_readout().x = x;
  info_readout().y = y;
}

void refresh_info_document_preview() { ++info_readout().preview_generation; }

void set_info_geometry(ShortPoint top_left, ShortPoint bottom_right) {
  info_readout().top_left = top_left;
  info_readout().bottom_right = bottom_right;
}

namespace {

void put_bound_objects_on_page(int16_t control_id, int16_t page) {
  for (palette_obj* o = next_bound_control(nullptr, control_id); o; o = next_bound_control(o, control_id)) o->page = page;
}

}  // namespace

void refresh_info_palette() {
  const std::vector<score_card_object*>& cards = score_card_list();
  score_card_object* card = kInfoPaletteCard < static_cast<int16_t>(cards.size()) ? cards[kInfoPaletteCard] : nullptr;
  if (!card) return;
  const bool dropper = current_tool_id() == Vantyr::Brisal::Tools::kDropperTool;
  put_bound_objects_on_page(kInfoBRIconControl, dropper ? kNeverShownPage : 0);
  put_bound_objects_on_page(kInfoTLIconControl, dropper ? kNeverShownPage : 0);
  put_bound_objects_on_page(kInfoHSVIconControl, dropper ? 0 : kNeverShownPage);
  put_bound_objects_on_page(kInfoRGBIconControl, dropper ? 0 : kNeverShownPage);
  for (int16_t id = kInfoPreviewControl; id <= kInfoBRControl; ++id) redraw_bound_controls(id, false);
  card->InvalidateRect(false, card->bounds);
}
