// The least "button" element: an Object with a caption whose click event tells its responders
// when it is clicked. The pictures, the default-push look and the attribute reader of the full
// button come with the controls.
#pragma once

#include "Framework/Events.h"
#include "Framework/Object.h"

namespace Vantyr::Brisal::Framework {

class Button : public Object, public IEventSender {
 public:
  explicit Button(IFrameworkObject* parent) : Object(parent) {}
  ~Button() override = default;

  // Fires the click event.
  virtual void Click() { clickEvent.Fire(this); }

  EventClick clickEvent;
  bool defaultPushed = false;
};

}  // namespace Vantyr::Brisal::Framework
