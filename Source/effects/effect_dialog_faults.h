// The calls of the effects and their dialogs that can fail, gathered in one table so that tests can make
// them fail. Production code never changes the table; its defaults are the real calls.
#pragma once

#include <cstdint>

#include "app/dialogs/legacy_slider.h"

class canvas;
struct KernelShape;

struct EffectDialogFaults {
  // A dialog's slider (null without memory): the arguments of slider_create.
  LegacySlider* (*create_slider)(const ShortRect* rect, int32_t min, int32_t max, int32_t* value_ptr,
                                 TbxCGrafPort* port, SliderActionProc action, const char* title,
                                 SliderTextProc text_proc, int32_t step, uint8_t show_value);
  // The mosaic dialog's opening: the plane of a canvas with tiles, and the grout of a new mosaic.
  bool (*ensure_mosaic_coverage_plane)(canvas* c);
  bool (*start_mosaic_fill)();
  // The focus filters' kernel: false when it cannot be built.
  bool (*build_kernel_shape)(float radius, float angle, float thinness, KernelShape* out);
};

EffectDialogFaults& effect_dialog_faults();
const EffectDialogFaults& default_effect_dialog_faults();
