/*
 * Makes the single slider of a sampled blur's dialog and takes the dialog down by one of two
 * routes. The first is for a dialog that never got its slider; the second also disposes of the
 * slider and gives the menus back. Both null the caller's pointers, so a second call finds no
 * dialog to free.
 */
#include "effects/sampled_blur_dialog.h"

#include <string>

#include "app/dialogs/effect_preview.h"
#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "effects/effect_dialog_faults.h"
#include "tbx_fixed.h"

LegacySlider* make_blur_slider(TbxDialogPtr d, int16_t item, int16_t title_list, int16_t title, int32_t* value) {
  const ShortRect r = slider_well_rect(d, item, title_list, {title});
  const std::string title_text = indexed_string(title_list, title);
  return effect_dialog_faults().create_slider(&r, 0, 0x10000, value, &d->port, nullptr, title_text.c_str(),
                                              slider_text_percent, tbx_fixed_ratio(1, 100), 1);
}

void abandon_blur_dialog(TbxDialogPtr& dialog) {
  end_effect_preview();
  if (dialog) tbx_free_dialog(dialog);
  dialog = nullptr;
}

void close_blur_dialog(TbxDialogPtr& dialog, LegacySlider*& slider) {
  end_effect_preview();
  // The slider goes first, while the dialog whose port it was created on still exists.
  if (slider) slider_dispose(slider);
  slider = nullptr;
  if (dialog) tbx_free_dialog(dialog);
  dialog = nullptr;
  disable_main_menus(false);
}
