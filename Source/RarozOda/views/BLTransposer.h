// The transposer page of the brush creator: a column of frames showing a brush changing step by
// step from the variant chosen in the page's top row into the one chosen in its bottom row. Each
// frame has a preview of the blended variant and the two categories' icons, faded by how far the
// step has gone. Choosing a preview makes it the current brush at the artist's size; the button
// recomputes the frames from the two selections.
#pragma once

#include <cstdint>
#include <vector>

#include "RarozOda/views/BLCommonTab.h"
#include "RarozOda/views/preview_buttons.h"
#include "brush_variant_record.h"
#include "tbx_basics.h"

constexpr int32_t kRebuildTranspositionMessage = 10;

// The chosen cell's picture of a selector, faded toward white by 0 to 100.
class BLTransposerIcon : public BLView {
 public:
  BLTransposerIcon(const ShortRect& frame, CDropDownListControl* source) : BLView(frame), source(source) {}
  ~BLTransposerIcon() override;
  void DrawContent() override;
  void RefreshIcon();

  CDropDownListControl* source;  // not owned
  int16_t fade = 0;
  TbxHandle icon = nullptr;  // owned, made at the first refresh
};

// The see-through box of a frame, outlined.
class FrameView : public BLView {
 public:
  explicit FrameView(const ShortRect& frame) : BLView(frame) { opaque = 0; }
  void DrawContent() override;
};

class BLTransposer : public BLCommonTab, public BLBroadcaster {
 public:
  // The preview and the box are owned (each leaves its parent when destroyed); the icons are
  // children of the box.
  struct Frame {
    Frame() = default;
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    BLGridItem* preview = nullptr;
    FrameView* box = nullptr;
    BLTransposerIcon* startIcon = nullptr;
    BLTransposerIcon* endIcon = nullptr;
  };

  explicit BLTransposer(const ShortRect& frame);
  ~BLTransposer() override;

  void ResizeBy(int16_t dh, int16_t dv) override;
  void Attached() override;
  void ListenToMessage(int32_t message, void* data) override;

  // The end row's choice at bytes 112 and 176 of the brush creator's saved-state record.
  void SaveEndSelection(uint8_t* record) const;
  void RestoreEndSelection(const uint8_t* record);
  void RestoreDefaultEndSelection();

  std::vector<Frame*> frames;
  BrushVariantRecord startVariant{};
  BrushVariantRecord endVariant{};
  BLBrushSelector* endCategorySelector = nullptr;
  BLVariantSelector* endVariantSelector = nullptr;

 private:
  void LayOutFrames();
  void Recompute(bool reload);
};
