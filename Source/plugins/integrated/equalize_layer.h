// The equalize dynamic layer: the image under the layer through a levels curve. Levels at or
// below the black point become black, at or above the white point white, and those between are
// stretched with a gamma that puts the chosen mid-tone at the middle grey.
#pragma once

#include <cstdint>

#include "plugins/integrated/integrated_frame.h"
#include "tbx_basics.h"

namespace Equalize {

class Plugin : public AI_Integrated_Plugin {
 public:
  Plugin();
  ~Plugin() override;
};

// Registered with its terminating zero, as stored documents name it.
constexpr char kIdentifier[] = "KMW RJV Equalize Floater";
constexpr int32_t kIdentifierLength = 25;
constexpr char kUiKey[] = "Plugins|Equalize";
constexpr int16_t kResourceId = 15270;
constexpr int16_t kLayerNameItem = 1;
constexpr int16_t kSliderTitleItem = 2;
constexpr int16_t kDefaultTrackLength = 172;
constexpr int32_t kRecordBytes = 16;

// The layer's parameters, big-endian at rest in a 16-byte handle.
struct EqualizeParams {
  int16_t blackPoint = 0;
  int16_t whitePoint = 255;
  int32_t brightness = 0x8000;  // the slider's value, 0 to 1.0
  int16_t brightnessThumb = kDefaultTrackLength / 2;  // the curve follows this, not brightness
  int16_t dialogLeft = 100;
  int16_t dialogTop = 100;
  int16_t unused = 0;
};
static_assert(sizeof(EqualizeParams) == kRecordBytes);

struct LevelsState {
  int16_t black = 0;
  int16_t white = 255;
  int32_t brightness = 0x8000;
  int16_t thumb = kDefaultTrackLength / 2;
  int16_t track_length = kDefaultTrackLength;
  uint8_t* block = nullptr;  // red (the work table), green, blue and a spare copy
  uint32_t* histogram = nullptr;
  bool busy = false;  // the options dialog runs and renders its layer itself
  cruiser_plugin* dialog_layer = nullptr;  // the layer the options dialog runs on
  TbxHandle drag_cursor = nullptr;
};
LevelsState& levels_state();
FloaterPluginFrame& frame();

void SwapParams(EqualizeParams* record);
int32_t LoadParams(const EqualizeParams& record);
void FreeToneTables();
// The curve of the current points, thumb and track into the tables.
void BuildCurve();
void RenderFloater(cruiser_plugin* layer);
// The 6-character percentage text of a value in tenths of a percent.
void FormatPercentTenths(int32_t tenths, unsigned char* out);
void FormatPercent(int32_t value, unsigned char* out, uint8_t with_unit);
// The automatic points of a histogram: the darkest and the brightest hundredth clipped.
void AutomaticPoints(const uint32_t counts[256], int16_t& black, int16_t& white);
// The luminance histogram of the image under the layer.
void CountHistogram(cruiser_plugin* layer, uint32_t counts[256]);

int32_t OnMenuHit(PluginMessage* message);
int32_t OnOptions(PluginMessage* message);
int32_t OnRender(PluginMessage* message);
int32_t OnUpdateRect(PluginMessage* message);

bool RunOptionsDialog(cruiser_plugin* layer, TbxHandle record, bool created, int32_t* status);

}  // namespace Equalize
