// The posterize dynamic layer: the image under the layer with every colour channel reduced to a
// number of evenly spaced levels.
#pragma once

#include <cstdint>

#include "plugins/integrated/integrated_frame.h"
#include "tbx_basics.h"

namespace Posterize {

class Plugin : public AI_Integrated_Plugin {
 public:
  Plugin();
  ~Plugin() override;
};

constexpr char kIdentifier[] = "KMW RJV Posterize Floater";
constexpr char kUiKey[] = "Plugins|Posterize";
constexpr int16_t kResourceId = 15340;
constexpr int16_t kLayerNameItem = 1;
constexpr int16_t kDefaultLevels = 8;
// The layer's data: the level count, a signed 16-bit value stored big-endian.
constexpr int32_t kParameterBytes = 2;

FloaterPluginFrame& frame();
// Set while the options dialog is up: it renders its layer itself, so the host's renders of that
// layer wait. The other posterize layers render as ever: a preview changes what those above it show.
bool& dialog_open();
cruiser_plugin*& layer_in_dialog();

// The layer's pixels from the image under it with levels per channel; a count outside what the
// dialog accepts (a damaged file) is brought within it.
void PosterizeFill(cruiser_plugin* layer, int16_t levels);

int32_t OnMenuHit(PluginMessage* message);
int32_t OnOptions(PluginMessage* message);
int32_t OnRender(PluginMessage* message);
int32_t OnUpdateRect(PluginMessage* message);

// The options dialog on a stored-order level block, edited in place: true when the user accepted
// a changed count (the block is then back in stored order). status: 0, 'STOP' or '!MEM'.
bool RunOptionsDialog(cruiser_plugin* layer, TbxHandle levels, int32_t* status);

}  // namespace Posterize
