// Underpainting presets: 'UPPS' resources of the user's preset file, each the six tonal settings
// (brightness, contrast, hue, saturation, value, smart blur) as doubles under the preset's name.
// The colour scheme and the edge are not part of a preset.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

constexpr uint32_t kUnderpaintingPresetType = 0x55505053;  // 'UPPS'

struct UnderpaintingPreset {
  double brightness = 50.0;
  double contrast = 50.0;
  double hue = 0.0;
  double saturation = 0.0;
  double value = 0.0;
  double smart_blur = 0.0;
};
static_assert(sizeof(UnderpaintingPreset) == 48);

void fill_underpainting_preset(TbxHandle record);
void read_underpainting_preset(TbxHandle record);
int16_t underpainting_preset_id();

// Choice 0 is the default item (the neutral settings); with apply the sliders follow and the
// cycle runs when a setting moved by a hundredth or more.
void up_select_preset(int16_t choice, const unsigned char* name, bool apply);
void up_add_preset();
void up_delete_preset();
// The style pop-up's presets with its default item, and the sliders from the settings.
void load_underpainting_presets();
