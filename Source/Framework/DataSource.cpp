#include "Framework/DataSource.h"

namespace Vantyr::Brisal::Framework {

namespace {

struct RegistryState {
  std::vector<IDataSource*> sources;
  bool loaded = false;
};

RegistryState& registry() {
  static RegistryState state;
  return state;
}

}  // namespace

IDataListener::~IDataListener() { ListenTo(nullptr); }

void IDataListener::ListenTo(IDataSource* source) {
  if (source_ == source) return;
  if (source_) {
    auto& v = source_->listeners_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  source_ = source;
  if (source_) source_->listeners_.push_back(this);
}

IDataSource::~IDataSource() {
  for (IDataListener* listener : listeners_) listener->source_ = nullptr;
  DataSourceRegistry::Unregister(this);
}

void IDataSource::NotifyListeners() {
  // A copy: a listener may stop listening (or start another) while it hears the change.
  std::vector<IDataListener*> listeners = listeners_;
  for (IDataListener* listener : listeners)
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) listener->DataChanged(this);
}

void DataSourceRegistry::Register(IDataSource* source) {
  if (!source) return;
  Unregister(source);
  registry().sources.push_back(source);
}

void DataSourceRegistry::Unregister(IDataSource* source) {
  auto& v = registry().sources;
  v.erase(std::remove(v.begin(), v.end(), source), v.end());
}

IDataSource* DataSourceRegistry::Find(const std::string& name) {
  auto& v = registry().sources;
  for (auto it = v.rbegin(); it != v.rend(); ++it)
    if ((*it)->Name() == name) return *it;
  return nullptr;
}

void DataSourceRegistry::LoadAll() {
  std::vector<IDataSource*> sources = registry().sources;
  for (IDataSource* source : sources) source->Load();
  registry().loaded = true;
}

bool DataSourceRegistry::Loaded() { return registry().loaded; }

void DataSourceRegistry::ShutdownAll() {
  std::vector<IDataSource*> sources = registry().sources;
  for (auto it = sources.rbegin(); it != sources.rend(); ++it) (*it)->Shutdown();
  registry().loaded = false;
}

}  // namespace Vantyr::Brisal::Framework
