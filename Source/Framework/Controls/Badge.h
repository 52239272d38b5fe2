// A small picture a button carries in a corner: it shows a boolean source with one of two
// pictures and a press on it fires a click of its own (the eye of a layer row). It has no window:
// its button draws it and hands it the input that lands on it.
#pragma once

#include "Framework/Controls/Button.h"

namespace Vantyr::Brisal::Framework {

class Badge : public Button {
 public:
  static constexpr float kDefaultSizePercent = 20.0f;
  // The corners (the button's placement codes).
  static constexpr int32_t kRightEdge = 4;
  static constexpr int32_t kTopRight = 5;
  static constexpr int32_t kTopLeft = 6;

  explicit Badge(IFrameworkObject* parent) : Button(parent) {}
  ~Badge() override;

  void StartHoldTimer() override {}
  void StopHoldTimer() override {}
  void Redraw() override {}
  NativePicture* FitImage(const NativePicture*) override { return nullptr; }
  void RebuildRenderedImages() override {}
  // A press is the badge's click; a release and the button's click notification are nothing.
  void DispatchInput(int32_t kind) override;
  void SelectImageSize(int32_t size, bool by_width) override;
  void DestroyLater() override {}

  // Once, after creation: the pictures, the corner, the size, the inset, the click's responder and
  // the row's item; hidden and out of its button's flow.
  virtual void Setup(const std::wstring& true_file, const std::wstring& false_file, int32_t corner, float size_percent,
                     int32_t inset, const std::string& click_responder, const ItemRecord* row_item);
  // The picture of the source's value now; null without a boolean source.
  virtual NativePicture* GetCurrentPicture();
  void ApplyPicture(const NativePicture* picture) {
    if (picture) SetImage(picture);
  }
  // Whether a point in the button's client area lies on the badge's picture.
  bool Contains(int32_t px, int32_t py, int32_t button_width);

  NativePicture* truePicture = nullptr;
  NativePicture* falsePicture = nullptr;
  float sizePercent = kDefaultSizePercent;
  int32_t cornerInset = 0;
};

}  // namespace Vantyr::Brisal::Framework
