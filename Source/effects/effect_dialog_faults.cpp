#include "effects/effect_dialog_faults.h"

const EffectDialogFaults& default_effect_dialog_faults() {
  static const EffectDialogFaults faults{slider_create};
  return faults;
}

EffectDialogFaults& effect_dialog_faults() {
  static EffectDialogFaults faults = default_effect_dialog_faults();
  return faults;
}
