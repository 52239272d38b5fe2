// The "brushlist" element's platform-independent half: one row per variant of the variant
// selector's category, each row's height and text placement from the layout, the marker behind
// the current brush's row, and the two heights that let the list grow and shrink with its
// parent. The platform half makes the list and draws the rows.
#pragma once

#include <cstdint>

#include "Framework/Object.h"

class NativePicture;

namespace Vantyr::Brisal::Framework {

class BrushList : public Object {
 public:
  explicit BrushList(IFrameworkObject* parent) : Object(parent) {}
  // Deletes the marker picture.
  ~BrushList() override;

  // "cell-height", "text-offset-x" and "text-offset-y" (a field keeps its value when the
  // attribute gives no usable number), the baselines back to 0, and the marker
  // "selected-brush.png" (null when it does not load).
  void ReadAttributes(AttributeMap& attributes) override;
  // The layout refresh, then once more from the bounds it gave.
  void Relayout() override;

  int32_t cellHeight = 0;
  int32_t textOffsetX = 0;
  int32_t textOffsetY = 0;
  int32_t parentHeightAtCreation = 0;
  int32_t heightAtCreation = 0;
  NativePicture* markerPicture = nullptr;
};

}  // namespace Vantyr::Brisal::Framework
