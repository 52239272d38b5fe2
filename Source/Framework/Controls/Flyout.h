// The "flyout": a group of buttons (tools of the toolbox) that takes one place in its parent as
// its visible button and opens beside it as a small pop-up. The visible button looks like the
// group's current member: the "default" one at load, later the one matching the bound source.
#pragma once

#include "Framework/Controls/Button.h"
#include "Framework/Events.h"
#include "Framework/Object.h"

namespace Vantyr::Brisal::Framework {

class Flyout : public Object, public EventResponder {
 public:
  static constexpr int32_t kInset = 3;
  static constexpr int32_t kDefaultHoldTime = 500;
  static constexpr wchar_t kOverlayFile[] = L"toolbox/toolbox-flyout-overlay.png";

  explicit Flyout(IFrameworkObject* parent) : Object(parent) {}

  void ReadAttributes(AttributeMap& attributes) override;
  // Makes the visible button beside the flyout in the parent, then binds.
  void Bind() override;
  // The default member's look, the pop-up's size from the members, their row.
  void FinishLoad() override;
  bool IsInLayout() override { return false; }
  int32_t GetHorizontalInset() override { return kInset; }
  int32_t GetVerticalInset() override { return kInset; }
  int32_t GetHorizontalSpacing() override { return kInset; }
  int32_t GetVerticalSpacing() override { return kInset; }
  int32_t GetNormalWidth() override { return 48; }
  int32_t GetNormalHeight() override { return 40; }
  // Opens a closed pop-up next to the visible button, closes an open one.
  virtual void Toggle();
  // The matching member into the visible button; the pop-up closes on every change.
  void DataChanged(IDataSource* source) override;
  // Holding the visible button opens and closes the pop-up.
  void OnClickAndHold(IEventSender*, int32_t) override { Toggle(); }

  Button* visibleButton = nullptr;
  int32_t flyoutWidth = 0;
  int32_t flyoutHeight = 0;
  int32_t holdTime = kDefaultHoldTime;
  int16_t defaultIndex = 0;
};

}  // namespace Vantyr::Brisal::Framework
