#include "commands/custom_controls.h"

#include <new>
#include <string>

#include "color/mixer/CColorMixerBuddy.h"
#include "color/mixer/mixer_swatches.h"
#include "color/sets/CColorSetBuddy.h"
#include "palettes/color_selectors/color_selectors.h"
#include "palettes/color_wheel/CColorWheelBuddy.h"
#include "palettes/image_list/CImageListBuddy.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/selection_list/CSelectionBuddy.h"
#include "selection/channels/CMaskThumbList.h"

namespace {

// The lists built on the list control read their stored mode and then load their items.
CPalettedBuddy* set_up_list(CListBuddy* list) {
  if (list) {
    list->RestoreMode();
    list->LoadItems();
  }
  return list;
}

}  // namespace

CPalettedBuddy* create_custom_control(quickdraw_rect_object* area) {
  if (!area) return nullptr;
  const std::string name(reinterpret_cast<const char*>(area->bind_name + 1), area->bind_name[0]);
  if (name == "Current Color") return new (std::nothrow) CWinColorWheelBuddy(area);
  if (name == "Selection List" || name == "Current Paper List")
    return set_up_list(new (std::nothrow) CSelectionBuddy(area, true));
  if (name == "Mixer Palette Update") return new (std::nothrow) CColorMixerBuddy(area);
  if (name == "Color Set List") return new (std::nothrow) CColorSetBuddy(area);
  if (name == "Mixer Swatches") return new (std::nothrow) CColorSwatchBuddy(area);
  if (name == "Image List") return set_up_list(new (std::nothrow) CImageListBuddy(area, true));
  if (name == "Mask List") return new (std::nothrow) CMaskThumbList(area);
  // A colour selector answers its palette-area part.
  if (CBaseColorSelector* selector = make_color_selector(name)) return selector;
  return nullptr;
}
