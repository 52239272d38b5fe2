// Test pieces for the controls: a windowed parent element (a visible popup that the bindings put
// their windows in), a responder that counts the events it hears, and a core button whose
// platform operations are recorded (the hold timer runs on the virtual clock only through the
// real binding; here it is a flag and a count).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/graphics/gdiplus_bridge.h"
#include "desktop.h"
#include "Framework/Controls/Button.h"
#include "Framework/ItemFactory.h"
#include "QZPlatform.h"
#include "tbx_theme.h"
#include "Framework/Events.h"
#include "Framework/Win/IWinObject.h"
#include "win32_user.h"

namespace fwtest {

using namespace Vantyr::Brisal::Framework;

class WindowedParent : public Object, public Win::IWinObject {
 public:
  explicit WindowedParent(int32_t w = 400, int32_t h = 300) : Object(nullptr) {
    window = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr, nullptr, nullptr);
    width = w;
    height = h;
    x = y = 0;
  }
  ~WindowedParent() override {
    for (IFrameworkObject* child : children) delete child;
    children.clear();
    DestroyWindow(window);
  }
  HWND GetHandle() override { return window; }
  HWND GetControlHandle() override { return window; }
  HWND window;
};

class CountingResponder : public EventResponder {
 public:
  explicit CountingResponder(const std::string& name = "") : EventResponder(name) {}
  void OnClick(IEventSender* sender, int32_t) override { clicks.push_back(sender); }
  void OnDoubleClick(IEventSender*, int32_t) override { ++doubleClicks; }
  void OnClickAndHold(IEventSender*, int32_t) override { ++holds; }
  void OnDrag(IEventSender*, int32_t) override { ++drags; }
  std::vector<IEventSender*> clicks;
  int doubleClicks = 0;
  int holds = 0;
  int drags = 0;
};

class TestButton : public Button {
 public:
  explicit TestButton(IFrameworkObject* parent = nullptr) : Button(parent) {}
  void StartHoldTimer() override {
    timerRunning = true;
    ++timerStarts;
  }
  void StopHoldTimer() override { timerRunning = false; }
  void Redraw() override { ++redraws; }
  void Invalidate() override { ++redraws; }
  NativePicture* FitImage(const NativePicture* picture) override {
    return picture ? NativePicture::ConstructCopy(picture) : nullptr;
  }
  void RebuildRenderedImages() override { ++rebuilds; }
  void DispatchInput(int32_t kind) override {
    if (kind == kInputClick) Click();
    if (kind == kInputPress) Press();
    if (kind == kInputRelease) Release();
    if (kind == kInputStopHold) StopHoldTimer();
  }
  void DestroyLater() override { ++destroyRequests; }
  // A press and release over the button, then its click.
  void ClickThrough() {
    Press();
    Release();
    Click();
  }

  bool timerRunning = false;
  int timerStarts = 0;
  int redraws = 0;
  int rebuilds = 0;
  int destroyRequests = 0;
};

// The headless desktop with a main frame (the focus goes back to it) and a windowed parent in
// which the factory makes controls from layout attributes; the look starts classic.
class WinControlTest : public plat::test::DesktopTest {
 protected:
  void SetUp() override {
    gdiplus_startup();
    main_frame = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 600, 600, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
    saved_frame = TWIN_QZGlobals::ghMainFrame;
    TWIN_QZGlobals::ghMainFrame = main_frame;
  }
  void TearDown() override {
    tbx_set_theme_active(false);
    TWIN_QZGlobals::ghMainFrame = saved_frame;
    DestroyWindow(main_frame);
  }
  // An element made by the factory under the parent, as the layout loader makes it.
  template <typename T>
  T* make(const char* element, AttributeMap attributes, IFrameworkObject* under = nullptr) {
    IFrameworkObject* made = ItemFactory::Instance()->CreateItem(element, under ? under : &parent, attributes);
    if (!made) return nullptr;
    made->ApplyDefaultSize();
    made->Bind();
    return dynamic_cast<T*>(made);
  }

  WindowedParent parent;
  HWND main_frame = nullptr;
  HWND saved_frame = nullptr;
};

}  // namespace fwtest
