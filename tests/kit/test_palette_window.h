// A floating palette window element for tests and benchmarks of the controls: a popup at the
// element's place in which the controls of a layout make their windows. Registered under
// "test-palette" for the layouts that need it. With show_after_load it stays hidden until its
// layout has loaded, as palettes are shown.
#pragma once

#include "Framework/ItemFactory.h"
#include "Framework/Object.h"
#include "Framework/Win/IWinObject.h"
#include "win32_user.h"

namespace testkit {

class TestPaletteWindow : public Vantyr::Brisal::Framework::Object, public Vantyr::Brisal::Framework::Win::IWinObject {
 public:
  static constexpr char kElementName[] = "test-palette";
  static inline bool show_after_load = false;

  explicit TestPaletteWindow(Vantyr::Brisal::Framework::IFrameworkObject* parent) : Object(parent) {}
  ~TestPaletteWindow() override {
    // The controls first, while the window their windows live in exists.
    for (Vantyr::Brisal::Framework::IFrameworkObject* child : children) delete child;
    children.clear();
    if (window) DestroyWindow(window);
  }
  void Bind() override {
    window = CreateWindowExW(0, L"Static", L"", WS_POPUP | (show_after_load ? 0 : WS_VISIBLE), x, y, width, height,
                             nullptr, nullptr, nullptr, nullptr);
    Object::Bind();
  }
  void FinishLoad() override {
    Object::FinishLoad();
    if (show_after_load) ShowWindow(window, SW_SHOWNOACTIVATE);
  }
  HWND GetHandle() override { return window; }
  HWND GetControlHandle() override { return window; }

  // Makes the element name known to the element factory.
  static void Register() {
    static Vantyr::Brisal::Framework::ObjectCreator<TestPaletteWindow> creator;
    Vantyr::Brisal::Framework::ItemFactory::Instance()->Register(kElementName, &creator);
  }

  HWND window = nullptr;
};

}  // namespace testkit
