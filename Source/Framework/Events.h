// Events of the controls the user clicks, and the responders that react to them. A control owns
// one event per kind of action; code that wants to react adds a responder to it; firing calls
// every responder, which dispatches by the event's class. Named responders are found through the
// program-wide registry by the names the layout files give. Interface thread only.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "Framework/NameTable.h"

namespace Vantyr::Brisal::Framework {

class IEventResponder;

// The control that fires (its sender part); responders cast it to the control's class.
class IEventSender {
 public:
  virtual ~IEventSender() = default;
};

class IEvent {
 public:
  virtual ~IEvent() = default;
  virtual void Fire(IEventSender* sender, int32_t data) = 0;
  virtual void Fire(IEventSender* sender) = 0;
  virtual void AddResponder(IEventResponder* responder) = 0;
  virtual void RemoveResponder(IEventResponder* responder) = 0;
};

// Responders are called in ascending order of their addresses. The event owns none of them:
// whoever adds a responder removes it again before the responder goes.
class Event : public IEvent {
 public:
  void Fire(IEventSender* sender, int32_t data) override;
  void Fire(IEventSender* sender) override { Fire(sender, 0); }
  // A responder is in the set at most once; null is never added.
  void AddResponder(IEventResponder* responder) override;
  void RemoveResponder(IEventResponder* responder) override;
  const std::set<IEventResponder*>& Responders() const { return responders_; }

 private:
  std::set<IEventResponder*> responders_;
};

// The kinds of event, known only by their class.
class EventClick : public Event {};
class EventDoubleClick : public Event {};
class EventClickAndHold : public Event {};
class EventDrag : public Event {};
class EventRightClick : public Event {};

class IEventResponder {
 public:
  virtual ~IEventResponder() = default;
  virtual const std::string& GetName() const = 0;
  virtual void HandleEvent(IEvent* event, IEventSender* sender, int32_t data) = 0;
  // Empty reactions: a responder overrides the ones it needs.
  virtual void OnClick(IEventSender*, int32_t) {}
  virtual void OnDoubleClick(IEventSender*, int32_t) {}
  virtual void OnClickAndHold(IEventSender*, int32_t) {}
  virtual void OnDrag(IEventSender*, int32_t) {}
  virtual void OnRightClick(IEventSender*, int32_t) {}
};

// A responder with a name; a non-empty name is in the registry from construction to destruction.
class EventResponder : public IEventResponder {
 public:
  explicit EventResponder(const std::string& name = std::string());
  ~EventResponder() override;
  EventResponder(const EventResponder&) = delete;
  EventResponder& operator=(const EventResponder&) = delete;

  const std::string& GetName() const override { return name_; }
  // The first reaction whose event class matches, in the order click, double-click,
  // click-and-hold, drag, right-click; none for any other event.
  void HandleEvent(IEvent* event, IEventSender* sender, int32_t data) override;

 private:
  std::string name_;
};

}  // namespace Vantyr::Brisal::Framework

// The responders the layout files can name. Created on first use and never destroyed.
class EventResponderRegistry {
 public:
  static EventResponderRegistry* Instance();

  // Stores the responder under its non-empty name, replacing an earlier one of the name.
  void Register(Vantyr::Brisal::Framework::IEventResponder* responder);
  // Removes the entry of the responder's name, whichever responder it holds.
  void Unregister(Vantyr::Brisal::Framework::IEventResponder* responder);
  Vantyr::Brisal::Framework::IEventResponder* Find(const std::string& name) const;
  // A layout attribute's reference ("event-responder:" and a name, or the name alone) to the
  // responder it names, added to the event; false (and the event untouched) when none is found.
  bool BindToEvent(const std::string& reference, Vantyr::Brisal::Framework::IEvent* event);

 private:
  EventResponderRegistry() = default;
  Vantyr::Brisal::Framework::NameTable<Vantyr::Brisal::Framework::IEventResponder> responders_;
};
