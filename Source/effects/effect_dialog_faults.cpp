/*
 * Builds two tables on first use, a constant one with the real calls and a changeable copy, so
 * that assigning the first to the second restores them.
 */
#include "effects/effect_dialog_faults.h"

#include "effects/focus/blur_sharpen.h"
#include "effects/mosaic/mosaic_model.h"
#include "effects/mosaic/mosaic_render.h"

const EffectDialogFaults& default_effect_dialog_faults() {
  static const EffectDialogFaults faults{slider_create, ensure_mosaic_coverage_plane, start_mosaic_fill,
                                         build_kernel_shape};
  return faults;
}

EffectDialogFaults& effect_dialog_faults() {
  static EffectDialogFaults faults = default_effect_dialog_faults();
  return faults;
}
