// The brush creator's two-line label beside its category and variant drop-downs: the chosen
// category above the chosen variant. It listens to both drop-downs (the senders are the
// selector views) and keeps a brush name label of its own, made when the view is attached.
#pragma once

#include <cstdint>
#include <memory>

#include "RarozOda/views/BLBrushSelector.h"
#include "RarozOda/views/BLView.h"
#include "brushes/BLBroadcaster.h"
#include "palettes/BrushNameLabel.h"

class BLVariantLabel : public BLView, public BLListener {
 public:
  static constexpr int32_t kCategoryChosenMessage = ::kCategoryChosenMessage;
  static constexpr int32_t kVariantChosenMessage = ::kVariantChosenMessage;

  explicit BLVariantLabel(const ShortRect& frame);

  // data is the sending selector view, whose selected cell's label the line takes; without a
  // label record or a sender, or for another message, nothing changes.
  void ListenToMessage(int32_t message, void* data) override;
  // Over what is there: the label is see-through.
  void DrawContent() override;
  // Makes the label record with the frame, both lines empty.
  void Attached() override;

  const BrushNameLabel* Label() const { return label_.get(); }

 private:
  std::unique_ptr<BrushNameLabel> label_;
};
