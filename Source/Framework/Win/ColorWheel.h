// The Win32 colour wheel: an owner-drawn window that keeps the ring and the triangle as pixel
// images (in colour and in grey), composes them with the two markers in one bitmap per paint and
// turns presses and drags of either mouse button into the core's picks, holding the capture.
#pragma once

#include <vector>

#include "Framework/Controls/ColorWheel.h"
#include "Framework/Win/SubclassHelper.h"

namespace Vantyr::Brisal::Framework::Win {

class ColorWheel : public Framework::ColorWheel, public SubclassHelper {
 public:
  explicit ColorWheel(IFrameworkObject* parent) : Framework::ColorWheel(parent) {}
  ~ColorWheel() override;

  HWND GetHandle() override { return window_; }
  HWND GetControlHandle() override { return window_; }
  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  void Bind() override;
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void Relayout() override;
  void Invalidate() override;
  void SetRingPixel(int32_t px, int32_t py, uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue,
                    bool enabled) override;
  void SetTrianglePixel(int32_t px, int32_t py, uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue,
                        bool enabled) override;
  // Composes the images and markers and shows them; -1 when no picture can be made.
  LRESULT Paint(HWND window);

 private:
  using Image = std::vector<uint32_t>;  // ARGB, wheelSize squared; empty until rendered
  void Put(Image& image, int32_t px, int32_t py, uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue);
  Image ringColour_, ringGrey_, triangleColour_, triangleGrey_;
  HWND window_ = nullptr;
};

}  // namespace Vantyr::Brisal::Framework::Win
