// What the dialogs of the sampled blurs (the zoom blur, the camera-motion blur) share: their one
// slider, from 0 to 100% in hundredths, and how they end.
#pragma once

#include <cstdint>

#include "app/dialogs/legacy_slider.h"
#include "tbx_dialog.h"

// The slider over the item's well, titled from the list, tied to the 16.16 value: null when
// there is no memory.
LegacySlider* make_blur_slider(TbxDialogPtr dialog, int16_t item, int16_t title_list, int16_t title, int32_t* value);

// A dialog given up before it was shown (its slider could not be made): its preview ends and it
// goes. The menus were never taken, so they are left as they are.
void abandon_blur_dialog(TbxDialogPtr& dialog);
// The preview ends, the slider and the dialog go (both left null) and the main menus come back.
void close_blur_dialog(TbxDialogPtr& dialog, LegacySlider*& slider);
