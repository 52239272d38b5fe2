/*
 * Delivers a control's events to the responders added to them and lets layout files refer to
 * responders by name. Fire walks the event's set and calls HandleEvent, which picks the reaction
 * from the event's class. Responders with a name enter the registry when constructed, and
 * BindToEvent looks them up there, so a responder must exist before a layout that names it is
 * bound.
 */
#include "Framework/Events.h"

#include "Framework/SharedNames.h"

namespace Vantyr::Brisal::Framework {

void Event::Fire(IEventSender* sender, int32_t data) {
  // Steps from the responder just called to the next larger address in the set as it is now: a
  // responder added behind the current one is called in this firing, one removed before it was
  // reached is not, and the current one may remove itself.
  for (auto it = responders_.begin(); it != responders_.end();) {
    IEventResponder* responder = *it;
    // The pointer is copied out first because the call may erase the entry and invalidate the
    // iterator. With responders at 10 and 30, if 10 adds 20 then 20 is called next, but an added 5
    // has to wait for the next firing.
    responder->HandleEvent(this, sender, data);
    it = responders_.upper_bound(responder);
  }
}

void Event::AddResponder(IEventResponder* responder) {
  if (responder) responders_.insert(responder);
}

void Event::RemoveResponder(IEventResponder* responder) { responders_.erase(responder); }

EventResponder::EventResponder(const std::string& name) : name_(name) {
  // name_ must be set by now, as Register asks for it through GetName.
  if (!name_.empty()) EventResponderRegistry::Instance()->Register(this);
}

EventResponder::~EventResponder() {
  if (!name_.empty()) EventResponderRegistry::Instance()->Unregister(this);
}

void EventResponder::HandleEvent(IEvent* event, IEventSender* sender, int32_t data) {
  // A null event fails every cast and triggers no reaction.
  if (dynamic_cast<EventClick*>(event))
    OnClick(sender, data);
  else if (dynamic_cast<EventDoubleClick*>(event))
    OnDoubleClick(sender, data);
  else if (dynamic_cast<EventClickAndHold*>(event))
    OnClickAndHold(sender, data);
  else if (dynamic_cast<EventDrag*>(event))
    OnDrag(sender, data);
  else if (dynamic_cast<EventRightClick*>(event))
    OnRightClick(sender, data);
}

}  // namespace Vantyr::Brisal::Framework

using Vantyr::Brisal::Framework::IEvent;
using Vantyr::Brisal::Framework::IEventResponder;

EventResponderRegistry* EventResponderRegistry::Instance() {
  // Because the registry is never destroyed, responders with static lifetime can still unregister
  // at exit.
  static auto* registry = new EventResponderRegistry;
  return registry;
}

void EventResponderRegistry::Register(IEventResponder* responder) {
  const std::string name = responder->GetName();
  if (!name.empty()) responders_[name] = responder;
}

void EventResponderRegistry::Unregister(IEventResponder* responder) {
  Vantyr::Brisal::Framework::remove_from_name_table(responders_, responder->GetName(), responder);
}

IEventResponder* EventResponderRegistry::Find(const std::string& name) const {
  return Vantyr::Brisal::Framework::find_in_name_table(responders_, name);
}

bool EventResponderRegistry::BindToEvent(const std::string& reference, IEvent* event) {
  using Vantyr::Brisal::Framework::kEventResponderPrefix;
  using Vantyr::Brisal::Framework::kEventResponderPrefixLength;
  std::string name = reference;
  // "event-responder:save" and "save" lead to the same responder.
  if (name.compare(0, kEventResponderPrefixLength, kEventResponderPrefix) == 0)
    name.erase(0, kEventResponderPrefixLength);
  IEventResponder* responder = Find(name);
  if (!responder || !event) return false;
  event->AddResponder(responder);
  return true;
}
