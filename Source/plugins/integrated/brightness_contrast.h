// The brightness and contrast dynamic layer: the image under the layer passed through one tone
// curve, a power curve for brightness and an S-curve around the middle grey for contrast.
#pragma once

#include <cstdint>

#include "plugins/integrated/integrated_frame.h"
#include "tbx_basics.h"

namespace BrightnessContrast {

class Plugin : public AI_Integrated_Plugin {
 public:
  Plugin();
  ~Plugin() override;
};

constexpr char kIdentifier[] = "KMW RJV Brightness and Contrast";
constexpr char kUiKey[] = "Plugins|Brightness_and_Contrast";
constexpr int16_t kResourceId = 15230;
constexpr int16_t kLayerNameItem = 2;
constexpr int32_t kParameterLimit = 90832;  // just under ln 4, so the exponents stay within 1/4..4

// The layer's parameters as its data handle keeps them: big-endian at rest.
struct BrightnessContrastParams {
  int32_t brightness = 0;  // 16.16
  int32_t contrast = 0;    // 16.16
  int16_t dialogLeft = 100;
  int16_t dialogTop = 100;
};
static_assert(sizeof(BrightnessContrastParams) == 12);

// The curve's tables: red, green and blue by pixel byte, and the work table it is built in.
struct ToneTables {
  uint8_t* block = nullptr;
  uint8_t* red = nullptr;
  uint8_t* green = nullptr;
  uint8_t* blue = nullptr;
  uint8_t* work = nullptr;
};

// What the tables were built from and what the dialog's sliders move.
struct ToneState {
  int32_t contrast = 0;
  int32_t brightness = 0;
  int32_t contrast_exponent = 0;
  int32_t brightness_exponent = 0;
  int32_t product = 0;
  bool identity = true;
  bool busy = false;  // the options dialog runs and renders its layer itself
  cruiser_plugin* dialog_layer = nullptr;  // the layer the options dialog runs on
  ToneTables tables;
};
ToneState& tone_state();
FloaterPluginFrame& frame();

void SwapParams(BrightnessContrastParams* record);
int32_t AllocateToneTables(const BrightnessContrastParams& params);
int BuildToneTable();
void FreeToneTables();
void RenderFloater(cruiser_plugin* layer);

int32_t OnMenuHit(PluginMessage* message);
int32_t OnOptions(PluginMessage* message);
int32_t OnRender(PluginMessage* message);
int32_t OnUpdateRect(PluginMessage* message);

// The options dialog on a big-endian copy of the layer's record; the changed flag, with the
// status 0, 'STOP', 'PARM', 'CANT' or '!MEM'.
bool RunOptionsDialog(cruiser_plugin* layer, TbxHandle record, bool created, int32_t* status);

}  // namespace BrightnessContrast
