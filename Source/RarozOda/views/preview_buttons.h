// Buttons that show a sample stroke painted with a brush. Rendering is slow, so the requests of
// all buttons go through one queue that the brush-creator window works off one button per
// redraw; a hidden button renders when it is shown again. A grid item is a preview button with a
// variant of its own that can be chosen (the randomizer's and transposer's cells).
#pragma once

#include <cstdint>
#include <memory>

#include "RarozOda/StrokePreview.h"
#include "RarozOda/views/BLView.h"
#include "brush_variant_record.h"

class BLPreviewButton : public BLView {
 public:
  explicit BLPreviewButton(const ShortRect& frame) : BLView(frame) {}
  ~BLPreviewButton() override;

  void Attached() override;
  void GetFrameRegion(TbxRgnHandle region) override;
  void VisibilityChanged(bool visible) override;
  void DrawContent() override;
  virtual void RequestPreview();
  virtual ShortRect GetPreviewRect() const;
  virtual void RenderPreview();

  // The sample stroke: 'STRK' resource id of the program's resources.
  void SetStroke(int16_t stroke_id);
  // True when the button waits in the queue.
  bool IsQueued() const;

  std::unique_ptr<StrokePreview> preview;
  int16_t strokeId = 0;
  uint8_t pending = 0;   // asked for while hidden
  uint8_t rendered = 0;  // the picture was painted at least once
};

// Renders the first queued button and takes it out of the queue; false when it was empty.
bool RenderNextQueuedPreview();
int32_t queued_preview_count();

// What the randomizer and the transposer give their items to send, with the item as data.
constexpr int32_t kGridItemChosenMessage = 4;

class BLGridItem : public BLPreviewButton, public BLBroadcaster {
 public:
  explicit BLGridItem(const ShortRect& frame) : BLPreviewButton(frame) {}

  // Copies the record and asks for a new preview.
  void SetVariant(const BrushVariantRecord& record);
  // With the item's own variant (its size limited to 7), the real brush put back afterwards.
  void RenderPreview() override;
  // On release inside, the item's message goes out with the item as data.
  bool Click(const TbxEventRecord& event) override;

  BrushVariantRecord variant{};  // unset while its radius is 0
};

// The large preview under the scratch pad: the current brush's stroke, with its dab in a strip
// at the left. It renders only when the brush changed in a way the preview shows.
class BLMainPreview : public BLPreviewButton {
 public:
  explicit BLMainPreview(const ShortRect& frame) : BLPreviewButton(frame) {}
  ~BLMainPreview() override;

  // The stroke's part: right of the dab strip.
  ShortRect GetPreviewRect() const override;
  void RequestPreview() override;
  // With the current brush at most the preview's size limit, the real brush put back afterwards;
  // then the dab on white in the strip.
  void RenderPreview() override;
  void DrawContent() override;
  ShortRect DabStripRect() const;

  BrushVariantRecord lastRendered{};
  TbxHandle dabStrip = nullptr;  // a SmallPixmap, owned
};

constexpr int16_t kDabStripColumns = 80;
constexpr float kMainPreviewSizeLimit = 14.0f;
