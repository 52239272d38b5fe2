// The "drawer" element's platform-independent half: a panel that slides open and shut and keeps
// a strip of its closed width in view while shut (the brush drawer). Its state follows the
// boolean source bound through "data-source"; each change asks the platform half to open or close,
// rewrites the one tooltip text that every drawer's open-and-close button shows, and tells the
// drawer's descendants with "drawer-toggle". The platform half owns the windows and the slide.
#pragma once

#include <cstdint>

#include "Framework/Object.h"

namespace Vantyr::Brisal::Framework {

class Drawer : public Object {
 public:
  static constexpr int32_t kDefaultClosedWidth = 50;
  // What a drawer read from a layout has unless "closed-width" says otherwise.
  static constexpr int32_t kLayoutClosedWidth = 51;

  explicit Drawer(IFrameworkObject* parent) : Object(parent) {}
  ~Drawer() override = default;

  // The element's attributes, then "state" (exactly "open" opens), "animation-time" (ms) and
  // "closed-width" (51 unless given).
  void ReadAttributes(AttributeMap& attributes) override;
  // A boolean source opens or closes the drawer, rewrites the tooltip and sends "drawer-toggle",
  // also when the value matches the state (as at binding). Other sources are ignored.
  void DataChanged(IDataSource* source) override;
  // "application-loaded" shows a deferred drawer and rewrites the tooltip; every notification
  // then goes on to the element's handling and so to the children.
  void HandleNotification(const std::string& name, const NotificationData& data) override;

  // Slide open (closed) and set (clear) the open flag; nothing when already so.
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual int32_t GetClosedWidth() { return closedWidth; }

  // The shared tooltip source takes "Close Brush Drawer" while open, "Open Brush Drawer" while
  // shut, from the "Toolbox Tooltips" texts.
  void UpdateToggleTooltip();

  bool isOpen = false;
  int32_t animationTime = 0;
  int32_t closedWidth = kDefaultClosedWidth;
};

}  // namespace Vantyr::Brisal::Framework
