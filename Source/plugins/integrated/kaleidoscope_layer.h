// The kaleidoscope dynamic layer: a square that shows a mirrored tile of the image under it.
// A wedge of the layer's top-left quarter is reflected about the diagonal, then left-right, then
// top-bottom, so moving the layer over the picture changes the pattern.
#pragma once

#include <cstdint>

#include "plugins/integrated/integrated_frame.h"
#include "tbx_basics.h"

namespace KaleidoLens {

class Plugin : public AI_Integrated_Plugin {
 public:
  Plugin();
  ~Plugin() override;
};

constexpr char kIdentifier[] = "KMW RJV Kaleidoscope Floater";
constexpr char kUiKey[] = "Plugins|Kaleidoscope";
constexpr int16_t kResourceId = 15300;
constexpr int16_t kLayerNameItem = 1;
constexpr int16_t kDefaultSize = 100;
constexpr int16_t kSmallestSize = 8;
// Live (an active rectangle, the plug-in held while the layer exists) and refused by the host's
// own resize commands.
constexpr uint32_t kLayerFlags = kFloaterLive | kFloaterFixedSize;

// The plug-in's own data: the side a new layer gets, and whether its options dialog is up (the
// host's renders wait for it then).
struct KaleidoscopeState {
  int16_t size = kDefaultSize;
  uint8_t dialog_open = 0;
};
KaleidoscopeState& kaleidoscope_state();
FloaterPluginFrame& frame();

// The mirrored tile of the image under the layer, into the layer's own picture. Nothing is drawn
// when the row buffer cannot be had.
void FillKaleidoscope(cruiser_plugin* layer);

int32_t OnMenuHit(PluginMessage* message);
int32_t OnOptions(PluginMessage* message);
int32_t OnRender(PluginMessage* message);
int32_t OnUpdateRect(PluginMessage* message);

// The size dialog, for a new layer (null layer: the accepted side becomes the new layer's size)
// or for an existing one (which is grown or shrunk to the accepted side). True when accepted.
bool RunOptionsDialog(cruiser_plugin* layer);

}  // namespace KaleidoLens
