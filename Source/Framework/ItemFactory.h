// The element factory of the interface layouts: the creators of the element kinds by name, and
// the top-level objects the layout loader collected, which program-wide notifications reach.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Vantyr::Brisal::Framework {

using NotificationData = std::map<std::string, std::string>;

// A framework object that can hear notifications; it owns its subtree.
class FrameworkObject {
 public:
  virtual ~FrameworkObject() = default;
  virtual void HandleNotification(const std::string& name, const NotificationData& data) = 0;
};

class IObjectCreator {
 public:
  virtual ~IObjectCreator() = default;
  virtual FrameworkObject* Create(const std::string& element_name) = 0;
};

class ItemFactory {
 public:
  // Created on first use, for the life of the process.
  static ItemFactory* Instance();

  // Maps an element name to its creator (not owned); a later registration of the name wins.
  void Register(const std::string& element_name, IObjectCreator* creator);
  IObjectCreator* CreatorFor(const std::string& element_name) const;
  // A new object of the element kind, null when no creator has the name.
  FrameworkObject* Create(const std::string& element_name);

  // The layout loader hands over each top-level object it made; the factory owns it from then.
  void AddTopLevel(FrameworkObject* object);
  size_t TopLevelCount() const { return topLevel_.size(); }

  // The named notification, with an empty data map, to every top-level object in the order they
  // were collected. An object may collect further objects while it hears it; they hear the next.
  static void NotifyAll(const std::string& name);
  // Deletes every top-level object, newest first.
  static void DestroyAll();

 private:
  ItemFactory() = default;
  std::map<std::string, IObjectCreator*> creators_;
  std::vector<FrameworkObject*> topLevel_;
};

}  // namespace Vantyr::Brisal::Framework
