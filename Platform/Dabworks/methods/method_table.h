// The methods (the record's pen-type) as data: how each one's paint meets the target, how it
// answers the paper grain, whether it takes a pixel whole or not at all, and whether its colour
// comes from the clone source. Every reader of a method (the support check, the painting, the
// grain stage, the tests) goes through this one table.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace dabworks {

// How a dab's paint combines with what it lands on.
enum class MethodFamily : uint8_t {
  kNone,             // no method of this number
  kCover,            // opaque paint: towards the paint colour by the weight
  kBuildup,          // transparent paint that only darkens (through the density tables)
  kEraser,           // raises a layer's transparency; towards the paper on the canvas
  kRemoveDensity,    // bleaches in density space: lightens, keeping the hue
  kIncreaseDensity,  // darkens in density space, keeping the hue
  kColorize,         // takes hue and saturation from the paint, keeps the luminance
  kDrip,             // moves the pixels under the dab along the stroke; adds no colour
  kMarkerCover,      // cover that does not build up within one stroke
  kMarkerBuildup,    // buildup that does not build up within one stroke
  kMask,             // paints the selection mask or the selected channel instead of pixels
  kWet,              // deposits into the watercolour layer (another part of the engine)
  kDigitalWet,       // deposits wet paint into the picture's wet plane (another part)
  kPlugin,           // a brush plug-in's installed procedure paints (plugin/)
};

// How the paper grain shapes a dab's weights.
enum class GrainForm : uint8_t {
  kNone,           // not at all
  kGrain,          // paint catches on the paper's peaks; grain 1 fills the tooth
  kPen,            // as kGrain, pressing harder fills more of the tooth
  kThreshold,      // a pixel is painted or not by its texel against the grain level
  kBandpass,       // painted only where the texel lies inside the min-grain..max-grain band
  kGrainBandpass,  // kGrain inside that band only
  kAmount,         // the grain is a strength: the paper's texture plays no part
  kCut,            // kGrain, then each pixel taken whole or not at all: cut edges that
                   // follow the paper
};

struct MethodInfo {
  int16_t method = 0;
  std::string_view name;       // the brush-definition name ("" for method 5, which has none)
  MethodFamily family = MethodFamily::kNone;
  GrainForm grain = GrainForm::kNone;
  bool hard = false;           // no anti-aliasing: a pixel takes the paint whole or not at all
  bool clone = false;          // the paint of each pixel comes from the clone source
};

// The entry of a method; an entry of family kNone for numbers that name no method.
const MethodInfo& method_info(int16_t method);
// Every named method and method 5, in number order.
std::span<const MethodInfo> method_table();

inline bool is_plugin_method(int16_t method) { return method >= 100; }

}  // namespace dabworks
