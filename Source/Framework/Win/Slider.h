// The Win32 slider: a horizontal trackbar ("msctls_trackbar32", in thousandths of the value) in a
// host window that also holds the slider's labels and edit. The bound 16.16 value moves the thumb;
// moving the thumb writes the value at the end of the move, or at every step when live.
#pragma once

#include "Framework/Controls/Slider.h"
#include "Framework/Win/ControlHost.h"
#include "Framework/Win/IWinObject.h"

namespace Vantyr::Brisal::Framework::Win {

class Slider : public Framework::Slider, public IWinObject, public IHostedControl {
 public:
  static constexpr int32_t kDefaultWidth = 140;
  static constexpr int32_t kDefaultHeight = 36;
  static constexpr int32_t kLabelHeight = 14;
  static constexpr int32_t kEditWidth = 39;
  static constexpr int32_t kEditHeight = 20;

  explicit Slider(IFrameworkObject* parent) : Framework::Slider(parent), inDialog_(this) {}
  ~Slider() override;

  HWND GetHandle() override { return host_.GetHandle(); }
  HWND GetControlHandle() override { return trackbar_; }
  bool HandleHostMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

  void ReadAttributes(AttributeMap& attributes) override;
  void Bind() override;
  void Show() override;
  void Hide() override;
  void Enable() override;
  void Disable() override;
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override;
  int32_t GetNormalWidth() override { return kDefaultWidth; }
  int32_t GetNormalHeight() override { return kDefaultHeight; }
  void DataChanged(IDataSource* source) override;

  void GetTrackRect(ObjectRect& rect) override;
  void GetEditRect(ObjectRect& rect) override;
  void GetCaptionRect(ObjectRect& rect) override;
  void GetStartCaptionRect(ObjectRect& rect) override;
  void GetEndCaptionRect(ObjectRect& rect) override;

  float trackCompensation = 0.0f;

 private:
  int32_t Thousandths(double value) const { return static_cast<int32_t>(value * 1000); }
  int32_t Snap(int32_t position) const;
  bool HasTickCaptions() const { return !startTickCaption.empty() || !endTickCaption.empty(); }
  int32_t W() const { return width == unset ? 0 : width; }
  int32_t H() const { return height == unset ? 0 : height; }

  ControlHost host_;
  DialogMembership inDialog_;
  HWND trackbar_ = nullptr;
};

}  // namespace Vantyr::Brisal::Framework::Win
