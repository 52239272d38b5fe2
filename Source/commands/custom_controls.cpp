#include "commands/custom_controls.h"

#include <new>

#include "color/mixer/CColorMixerBuddy.h"
#include "color/mixer/mixer_swatches.h"
#include "color/sets/CColorSetBuddy.h"
#include "document/layers/CFloThumbList.h"
#include "commands/control_names.h"
#include "palettes/color_selectors/color_selectors.h"
#include "palettes/color_wheel/CColorWheelBuddy.h"
#include "palettes/image_list/CImageListBuddy.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/selection_list/CSelectionBuddy.h"
#include "selection/channels/CMaskThumbList.h"

namespace {

// The controls whose areas host a custom control of this file's own choosing; the colour
// selectors choose theirs.
constexpr int16_t kColorSetListControl = 112;
constexpr int16_t kCurrentColorControl = 136;
constexpr int16_t kFloaterListControl = 192;
constexpr int16_t kMaskListControl = 222;
constexpr int16_t kMixerPaletteUpdateControl = 225;
constexpr int16_t kSelectionListControl = 375;
constexpr int16_t kImageListControl = 377;
constexpr int16_t kMixerSwatchesControl = 480;

// The thumbnail lists keep the height of the area that shows them, whether or not the list
// could be made.
int16_t area_height(const quickdraw_rect_object* area) { return static_cast<int16_t>(area->bounds.bottom - area->bounds.top); }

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
  char name[256];
  widget_name_to_cstr(area->bind_name, name);
  // By identifier: a control known by two names gets the same class under either.
  switch (control_id_from_name(name)) {
    case kColorSetListControl: return new (std::nothrow) CColorSetBuddy(area);
    case kCurrentColorControl: return new (std::nothrow) CWinColorWheelBuddy(area);
    case kFloaterListControl: {
      auto* list = new (std::nothrow) CFloThumbList();
      layer_list_visible_height = area_height(area);
      return list;
    }
    case kMaskListControl: {
      auto* list = new (std::nothrow) CMaskThumbList();
      channels_list_height = area_height(area);
      return list;
    }
    case kMixerPaletteUpdateControl: return new (std::nothrow) CColorMixerBuddy(area);
    case kSelectionListControl: return set_up_list(new (std::nothrow) CSelectionBuddy(area, true));
    case kImageListControl: return set_up_list(new (std::nothrow) CImageListBuddy(area, true));
    case kTrackerListControl: {
      // The program's tracker, which lives on when the palette goes; its items come from its file
      // at start-up, only its view is read back here.
      BLTrackerBuddy* list = program_tracker_list();
      list->ShownInArea(area);
      list->RestoreMode();
      return list;
    }
    case kMixerSwatchesControl: return new (std::nothrow) CColorSwatchBuddy(area);
    default: break;
  }
  // A colour selector answers its palette-area part.
  if (CBaseColorSelector* selector = make_color_selector(name)) return selector;
  return nullptr;
}
