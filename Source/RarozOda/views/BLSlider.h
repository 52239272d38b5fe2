// The brush creator's horizontal slider: an optional icon and title at the left, the program's
// legacy slider in the middle with its value text at the right, and optional tick marks above
// the track. It edits a 16.16 value, its own or one linked elsewhere, and announces changes as a
// broadcaster with the linked value's address as data. Owners configure it (title, ticks, icon,
// procedures) before attaching it: the legacy slider is made then with the final layout.
#pragma once

#include <cstdint>

#include "RarozOda/views/BLView.h"
#include "app/dialogs/legacy_slider.h"
#include "tbx_basics.h"

class BrslEditArea;

class BLSlider : public BLView, public BLBroadcaster {
 public:
  explicit BLSlider(const ShortRect& frame);
  // The three integers are whole values, kept as 16.16.
  BLSlider(const ShortRect& frame, int32_t minimum, int32_t maximum, int32_t value);
  ~BLSlider() override;

  void DrawContent() override;
  // Only presses on the track move the value; every press inside the frame is taken.
  bool Click(const TbxEventRecord& event) override;
  void MoveBy(int16_t dh, int16_t dv) override;
  void ResizeBy(int16_t dh, int16_t dv) override;
  void Attached() override;
  virtual void BroadcastValue();

  // Makes room for n ticks above the track (each call moves the track down again).
  void SetTickCount(int32_t n);
  void SetTransparentTitle() { transparentTitle = 1; }
  // A 'PIKT' picture drawn at the left; null when the resource is missing.
  void SetIcon(int16_t resource_id);
  // The own value, even while another is linked.
  void SetValue(float value);
  // The own value's whole part.
  int32_t GetValue() const { return ownValue >> 16; }

  LegacySlider* legacySlider = nullptr;  // owned
  int32_t minimum = 0;
  int32_t maximum = 0;
  int32_t ownValue = 0;
  int32_t* linkedValue = &ownValue;
  int32_t step = 0x10000;
  SliderActionProc trackingProc = nullptr;
  SliderTextProc valueTextProc = nullptr;
  unsigned char title[256] = {};
  ShortRect trackRect{};
  uint8_t transparentTitle = 0;
  int32_t tickCount = 0;
  TbxHandle icon = nullptr;

 private:
  static int16_t DrawTitle(void* owner, const ShortRect* rect, int16_t one, int16_t h, int16_t v,
                           const unsigned char* text, PackedRgb colour);
  void DrawTicks();
};

// The brush size on the brush controls' logarithmic scale, shared with their size slider.
class BLBrushSizeSlider : public BLSlider {
 public:
  explicit BLBrushSizeSlider(const ShortRect& frame);
  void BroadcastValue() override;
};

// The zoom of the document view the brush creator is shown in.
class BLScaleSlider : public BLSlider {
 public:
  BLScaleSlider(const ShortRect& frame, BrslEditArea* view);

  BrslEditArea* view;  // not owned
};

// The value texts of the two sliders.
void brush_size_slider_text(int32_t value, unsigned char* out, uint8_t with_unit);
void scale_slider_text(int32_t value, unsigned char* out, uint8_t with_percent);
