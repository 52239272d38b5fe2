// The brush creator's two-line label beside its category and variant drop-downs: the chosen
// category above the chosen variant. It listens to both drop-downs and keeps a brush name label
// of its own, made when the label is attached to its window.
#pragma once

#include <cstdint>
#include <memory>

#include "ShortRect.h"
#include "brushes/BLBroadcaster.h"
#include "palettes/BrushNameLabel.h"

struct TbxCGrafPort;

class BLVariantLabel : public BLListener {
 public:
  // What the drop-downs send when their choice changes.
  static constexpr int32_t kCategoryChosenMessage = 8;
  static constexpr int32_t kVariantChosenMessage = 9;

  explicit BLVariantLabel(const ShortRect& frame) : frame_(frame) {}

  // The sender is the drop-down list (a CDropDownListControl) whose selected cell's label the
  // line takes; without a label record or a sender, or for another message, nothing changes.
  void ListenToMessage(int32_t message, void* data) override;
  // Into the current port, over what is there.
  void DrawContent() const;
  // Makes the label record with the frame and the window's port, both lines empty.
  void Attached(TbxCGrafPort* port);
  // The frame marked for drawing again in the window's port.
  void Invalidate() const;

  const BrushNameLabel* Label() const { return label_.get(); }
  const ShortRect& Frame() const { return frame_; }

 private:
  ShortRect frame_;
  TbxCGrafPort* port_ = nullptr;
  std::unique_ptr<BrushNameLabel> label_;
};
