// The tools that paint with a brush variant of their own instead of the user's current brush:
// the eraser, dodge, burn and rubber stamp. Each keeps its variant, loads it from the contents
// manager's resource file when it becomes current ("SBBC", the user's copy, else "SBBD", the
// shipped one, else its built-in variant), hands it to the brush substitution so that strokes,
// the brush controls and the property bar work on it, and writes the user's changes back as
// "SBBC" when it is left.
#pragma once

#include <cstdint>

#include "brush_variant_record.h"
#include "Framework/DataSource.h"
#include "tools/brush/brush_tool.h"

namespace Vantyr::Brisal::Tools {

// The resource types of the stored variants.
constexpr uint32_t kShippedVariantType = 0x53424244;  // 'SBBD'
constexpr uint32_t kUserVariantType = 0x53424243;     // 'SBBC'
// Variant ids: the rubber stamp's two modes, the eraser's two, dodge and burn.
constexpr int32_t kRubberStampOnVariant = 1;
constexpr int32_t kRubberStampOffVariant = 2;
constexpr int32_t kEraserOnVariant = 3;
constexpr int32_t kEraserOffVariant = 4;
constexpr int32_t kDodgeVariant = 5;
constexpr int32_t kBurnVariant = 6;
// A stored variant whose layout version reads 0 is taken as this version.
constexpr int16_t kSubstitutedVariantVersion = 8;

class CSubstitutedBrushTool : public CBrushTool {
 public:
  explicit CSubstitutedBrushTool(int16_t id) : CBrushTool(id) {}
  // A variant still in force as the substitute is given back first.
  ~CSubstitutedBrushTool() override;
  bool IsSubstitutedBrushTool() override { return true; }
  // Fills the record with the tool's built-in variant.
  virtual void FillDefaultVariant(BrushVariantRecord& record) = 0;

  // The shipped variant (else the built-in one) becomes the tool's and is stored as the user's.
  void LoadDefaultVariant(int32_t id);
  // The tool's variant stored as "SBBC" id.
  void SaveVariant(int32_t id);
  // The stored variant id (the user's, else the shipped, else the built-in one) becomes the
  // substitute of the user's brush.
  void BeginSubstitution(int32_t id);
  // The variant stored under the id of the last BeginSubstitution; the user's brush given back.
  void EndSubstitution();

  BrushVariantRecord variant{};
  int32_t substituted_variant_id = 0;
};

class CBurnTool : public CSubstitutedBrushTool {
 public:
  using CSubstitutedBrushTool::CSubstitutedBrushTool;
  void Activate(int16_t previous) override;
  void Deactivate(int16_t next) override;
  void ResetTool() override;
  void FillDefaultVariant(BrushVariantRecord& record) override;
};

class CDodgeTool : public CSubstitutedBrushTool {
 public:
  using CSubstitutedBrushTool::CSubstitutedBrushTool;
  void Activate(int16_t previous) override;
  void Deactivate(int16_t next) override;
  void ResetTool() override;
  void FillDefaultVariant(BrushVariantRecord& record) override;
};

// The eraser: variant 3 while the eraser mode is on, 4 while it is off; Alt held alone gives the
// other one for as long as it is held.
class CEraserTool : public CSubstitutedBrushTool, public Vantyr::Brisal::Framework::IDataListener {
 public:
  explicit CEraserTool(int16_t id);
  ~CEraserTool() override;
  void MouseDown(DocMousePoint& point) override;
  void AdjustCursor(DocMousePoint& point) override;
  void Activate(int16_t previous) override;
  void Deactivate(int16_t next) override;
  void ResetTool() override;
  void FillDefaultVariant(BrushVariantRecord& record) override;
  void DataChanged(Vantyr::Brisal::Framework::IDataSource* source) override;
  // "Set Eraser Mode": stored and announced only when it changes.
  void SetEraserMode(bool on);

  int32_t VariantInUse() const;
  uint8_t alt_held = 0;

 private:
  // Alt alone switches the variant while it is held.
  void FollowAlt(const DocMousePoint& point);
  void SyncModeControl();
};

// The rubber stamp: variant 1 while its mode is on, 2 while it is off; every start of a variant
// begins with fresh clone reference points.
class CRubberStampTool : public CSubstitutedBrushTool, public Vantyr::Brisal::Framework::IDataListener {
 public:
  explicit CRubberStampTool(int16_t id);
  ~CRubberStampTool() override;
  void Activate(int16_t previous) override;
  void Deactivate(int16_t next) override;
  void ResetTool() override;
  void FillDefaultVariant(BrushVariantRecord& record) override;
  void DataChanged(Vantyr::Brisal::Framework::IDataSource* source) override;

  int32_t VariantInUse() const;

 private:
  void SwapSequence();
  void FreshClonePoints();
};

// The built-in variants (every field not set stays 0).
void fill_burn_variant(BrushVariantRecord& record);
void fill_dodge_variant(BrushVariantRecord& record);
void fill_eraser_variant(BrushVariantRecord& record);
void fill_rubber_stamp_variant(BrushVariantRecord& record);

}  // namespace Vantyr::Brisal::Tools

// "Set Rubber Stamp Mode": stored and announced only when it changes.
void set_rubber_stamp_mode(bool on);
