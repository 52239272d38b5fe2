// The palette pop-up object: a palette widget that shows a pop-up menu bound to a control
// identifier. Its value as a palette object is the pop-up's item number less one. When it is set
// up it asks for the preparation procedure of its control name, which loads and installs its
// menu.
#pragma once

#include <cstdint>

#include "app/dialogs/legacy_popup.h"
#include "palettes/palette_obj.h"

using PopupPreparation = void (*)(LegacyPopup* popup);

class popup_object : public palette_obj {
 public:
  popup_object() { popup.value_ptr = &item_value; }
  bool HasShortValue() override { return true; }
  int16_t GetShortValue() override { return static_cast<int16_t>(item_value - 1); }
  void SetShortValue(int16_t value, bool now) override;
  void SetEnabled(bool enabled, bool now) override;
  // Runs the procedure registered for the control name, when there is one.
  void SetUp();

  LegacyPopup popup;
  int16_t item_value = 1;
  bool enabled = true;
};

// The preparation procedures of the pop-ups, by control name (the brush library registers those
// of "Brush Method" and "Brush Submethod").
void register_popup_preparation(const char* control_name, PopupPreparation procedure);
PopupPreparation popup_preparation(const char* control_name);
