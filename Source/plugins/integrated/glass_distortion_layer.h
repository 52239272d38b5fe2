// The glass distortion dynamic layer: the image under the layer as if seen through rippled
// glass. A height map (the paper grain, the document's mask, or the luminance of the image or of
// the clone source) becomes a displacement: each pixel takes the colour a little way down the
// map's slope, the farther the steeper. The layer makes no pixels of its own; every render reads
// the image under it again, so it follows edits below.
#pragma once

#include <cstdint>

#include "plugins/integrated/integrated_frame.h"
#include "tbx_basics.h"
#include "tbx_dialog.h"

namespace GlassDistortion {

class Plugin : public AI_Integrated_Plugin {
 public:
  Plugin();
  ~Plugin() override;
};

constexpr char kIdentifier[] = "KMW RJV Glass Distortion";
constexpr char kUiKey[] = "Plugins|Glass_Distortion";
constexpr int16_t kPictureId = 15290;
constexpr int16_t kSliderTitles = 15290;
constexpr int16_t kDialogId = 15291;  // also its pop-up menu and its string list
constexpr int16_t kUndoNameItem = 1;
constexpr int16_t kSourcelessNameItem = 2;
constexpr uint32_t kLayerFlags = kFloaterFromCurrentLayer | kFloaterLive;
constexpr uint32_t kSourcelessFlags = kFloaterLive;

enum : int16_t { kPaperGrain = 1, kDocumentMask = 2, kImageLuminance = 3, kCloneLuminance = 4 };

// A layer's settings. In the layer's data the multi-byte fields are big-endian (SwapParams); the
// reserved bytes are never written.
struct GlassDistortionParams {
  uint8_t hasSource = 1;
  uint8_t reserved1[3] = {0, 0, 0};
  float amount = 1.5f;  // the mean displacement is about its square, in pixels
  int16_t samples = 2;
  uint8_t reserved10[2] = {0, 0};
  float normalization = 0;  // 0: measure the map's mean gradient at every render
  uint8_t invertMap = 0;
  uint8_t preview = 1;
  uint8_t reserved18[2] = {0, 0};
  int32_t softness = 0;  // 16.16 pixels; 0 or less renders without softening
  int16_t mapSource = kPaperGrain;
  int16_t dialogLeft = 100;
  int16_t dialogTop = 100;
  uint8_t reserved30[2] = {0, 0};
};
static_assert(sizeof(GlassDistortionParams) == 32);

// The settings every new record starts from; the dialog's save button replaces them and its
// restore button and its cancel read them. They last as long as the program.
struct SavedSettings {
  float amount = 1.5f;
  int16_t samples = 2;
  float normalization = 0;
  uint8_t invertMap = 0;
  uint8_t preview = 1;
  int32_t softness = 0;
  int16_t mapSource = kPaperGrain;
};
SavedSettings& saved_settings();

// Whether an options dialog is up: the host's renders wait for it.
bool& busy();

FloaterPluginFrame& frame();

void SwapParams(GlassDistortionParams& record);
// A new record from the saved settings, in native order; null without memory.
TbxHandle NewRecord();

int32_t OnMenuHit(PluginMessage* message);
int32_t OnOptions(PluginMessage* message);
int32_t OnRender(PluginMessage* message);
int32_t OnUpdateRect(PluginMessage* message);

// The luminance of a pixel value, 0 to 255.
int32_t Luminance(uint32_t value);
// count heights (0 to 255) of a layer row from one of the four sources; a negative row reads
// row 0. Leaves the layer's own pixels of the row in the render's row buffer.
void BuildHeightRow(cruiser_plugin* layer, int16_t row, int16_t first, int16_t count, int16_t mapSource,
                    uint8_t invertMap, uint16_t* heights);
// The whole render: the image under the layer into it, then the displacement. False when the
// layer, its picture or its size cannot be had.
bool RenderFloater(cruiser_plugin* layer, const GlassDistortionParams& record);
void RenderDirect(cruiser_plugin* layer, const GlassDistortionParams& record);
void RenderSoftened(cruiser_plugin* layer, const GlassDistortionParams& record);
// One output row into the row buffer: each pixel keeps its top byte and takes the colour found
// down the slope, averaged over samples steps.
void DisplaceRow(picture* p, int16_t y, const uint16_t* current, const uint16_t* previous, uint32_t* row,
                 int16_t columns, int32_t strength, int16_t samples);
// The two box blurs of the softened path over the whole height field.
void SoftenHeightField(int32_t* field, const ShortRect& rect, int32_t softness);
// The strength (16.16 pixels per height step) from the amount and a mean gradient.
int32_t StrengthFor(float amount, double normalization);

// Edits the record (native order) in place. False only when the dialog cannot be made (result
// '!MEM'); after cancel the result is 'STOP'.
bool RunDialog(cruiser_plugin* layer, GlassDistortionParams& record, bool keep_position, int32_t* result);
// The user-item drawing of the three sliders.
void DrawDialogItem(TbxDialogPtr dialog, int16_t item);
// Raises the width to that of the slider title of the index, when it is wider.
void WidenLabelColumn(int16_t index, int16_t* width);

}  // namespace GlassDistortion
