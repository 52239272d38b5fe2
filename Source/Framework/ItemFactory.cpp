#include "Framework/ItemFactory.h"

namespace Vantyr::Brisal::Framework {

ItemFactory* ItemFactory::Instance() {
  static ItemFactory* factory = new ItemFactory();
  return factory;
}

void ItemFactory::Register(const std::string& element_name, IObjectCreator* creator) {
  creators_[element_name] = creator;
}

IObjectCreator* ItemFactory::CreatorFor(const std::string& element_name) const {
  auto it = creators_.find(element_name);
  return it == creators_.end() ? nullptr : it->second;
}

FrameworkObject* ItemFactory::Create(const std::string& element_name) {
  IObjectCreator* creator = CreatorFor(element_name);
  return creator ? creator->Create(element_name) : nullptr;
}

void ItemFactory::AddTopLevel(FrameworkObject* object) {
  if (object) topLevel_.push_back(object);
}

void ItemFactory::NotifyAll(const std::string& name) {
  ItemFactory* f = Instance();
  const NotificationData empty;
  // By index: a listener may collect new objects, which moves the vector's storage.
  size_t count = f->topLevel_.size();
  for (size_t i = 0; i < count && i < f->topLevel_.size(); ++i) f->topLevel_[i]->HandleNotification(name, empty);
}

void ItemFactory::DestroyAll() {
  ItemFactory* f = Instance();
  std::vector<FrameworkObject*> objects;
  objects.swap(f->topLevel_);
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) delete *it;
}

}  // namespace Vantyr::Brisal::Framework
