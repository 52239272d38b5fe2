// The tools whose own state other areas read or set: the rubber stamp and the eraser with the
// first of their two modes, which the tool-option controls switch, and the transform tool with
// its mode and the two flags the menus follow. Tool identifiers the program tests by number.
#pragma once

#include <cstdint>

#include "tools/brush_tool.h"

namespace Vantyr::Brisal::Tools {

constexpr int16_t kBrushToolId = kBrushTool;
constexpr int16_t kLayerAdjusterToolId = 2;
constexpr int16_t kTransformToolId = 3;
constexpr int16_t kCropToolId = 9;
constexpr int16_t kSelectionAdjusterToolId = 10;
constexpr int16_t kTextToolId = 15;
constexpr int16_t kDodgeToolId = 21;
constexpr int16_t kBurnToolId = 22;
constexpr int16_t kClonerToolId = 26;
constexpr int16_t kRubberStampToolId = 27;
constexpr int16_t kEraserToolId = 28;

class CRubberStampTool : public CSubstitutedBrushTool {
 public:
  using CSubstitutedBrushTool::CSubstitutedBrushTool;
  void set_mode(bool first) { first_mode = first; }
  void ResetTool() override { first_mode = true; }
  bool first_mode = true;
};

class CEraserTool : public CSubstitutedBrushTool {
 public:
  using CSubstitutedBrushTool::CSubstitutedBrushTool;
  void set_mode(bool first) { first_mode = first; }
  void ResetTool() override { first_mode = true; }
  bool first_mode = true;
};

// A transformation waits to be committed while transformation_pending is set; reference_moved:
// the reference point was moved away from its place.
class CTransformTool : public CTool {
 public:
  using CTool::CTool;
  // 0 perspective distortion, 1 distortion, 2 skew, 3 rotation, 4 scaling, 5 moving.
  void SetMode(int16_t new_mode);
  void ResetReference() { reference_moved = 0; }
  void Commit() override { transformation_pending = 0; }
  void Cancel() override { transformation_pending = 0; }
  // A pending transformation is committed before anything else changes the document.
  bool IsAffectedBy(int32_t) override { return transformation_pending != 0; }
  bool ReadyToLeave() override;
  int16_t mode = 5;
  uint8_t transformation_pending = 0;
  uint8_t reference_moved = 0;
};

}  // namespace Vantyr::Brisal::Tools
