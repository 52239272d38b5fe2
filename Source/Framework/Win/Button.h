// The Win32 "button" elements: a system push button in the nearest windowed ancestor, drawn with
// the visual styles (Win::Button) or in the classic look (Win::W2K::Button). A click of the
// window fires the element's click event.
#pragma once

#include "Framework/Button.h"
#include "Framework/ItemFactory.h"
#include "Framework/Win/SubclassHelper.h"

namespace Vantyr::Brisal::Framework::Win {

class Button : public Framework::Button, public SubclassHelper {
 public:
  explicit Button(IFrameworkObject* parent) : Framework::Button(parent) {}
  ~Button() override;

  HWND GetHandle() override { return window_; }
  HWND GetControlHandle() override { return window_; }
  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

  // Makes the window (when there is a windowed ancestor), then binds as every element does.
  void Bind() override;
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void SetCaption(const std::wstring& text) override;
  void Show() override;
  void Hide() override;

 protected:
  virtual DWORD ButtonStyle() const;

 private:
  HWND window_ = nullptr;
};

namespace W2K {

class Button : public Win::Button {
 public:
  explicit Button(IFrameworkObject* parent) : Win::Button(parent) {}

 protected:
  DWORD ButtonStyle() const override;
};

}  // namespace W2K

}  // namespace Vantyr::Brisal::Framework::Win

// The creator of "button": asks at every creation whether visual styles are active.
class ButtonCreator : public Vantyr::Brisal::Framework::IObjectCreator {
 public:
  Vantyr::Brisal::Framework::IFrameworkObject* Create(Vantyr::Brisal::Framework::IFrameworkObject* parent) override;
};
