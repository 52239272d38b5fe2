#include "Framework/DataSourceRegistry.h"

#include "Framework/DataSourceSerializer.h"

#include <vector>

using Vantyr::Brisal::Framework::IDataListener;
using Vantyr::Brisal::Framework::IDataSource;

namespace {

// Null when the program is loaded (constant-initialised, so a static initialiser of any file may
// make the registry first).
constinit DataSourceRegistry* g_registry = nullptr;

// A source the registry's shutdown closed and the listeners it had then.
struct ClosedSource {
  IDataSource* source;
  std::vector<IDataListener*> listeners;
};

// Outlives every registry, and every static source: never freed (the static sources' destructors
// at exit still withdraw from it).
std::vector<ClosedSource>& closed_sources() {
  static auto* closed = new std::vector<ClosedSource>();
  return *closed;
}

}  // namespace

DataSourceRegistry* DataSourceRegistry::Instance() {
  if (!g_registry) g_registry = new DataSourceRegistry();
  return g_registry;
}

DataSourceRegistry* DataSourceRegistry::Existing() { return g_registry; }

IDataSource* DataSourceRegistry::Find(const std::string& name) const {
  return Vantyr::Brisal::Framework::find_in_name_table(sources_, name);
}

void DataSourceRegistry::Register(IDataSource* source) {
  const std::string name = source->GetName();
  if (!name.empty()) {
    sources_[name] = source;
    auto waiting = waiting_.find(name);
    if (waiting != waiting_.end()) {
      source->AddListener(waiting->second, true);
      waiting_.erase(name);
    }
  }
  // A source that comes after the start-up load takes its stored value before its
  // constructor returns.
  if (loaded_) source->Load();
}

void DataSourceRegistry::Unregister(IDataSource* source) {
  Vantyr::Brisal::Framework::remove_from_name_table(sources_, source->GetName(), source);
}

void DataSourceRegistry::AddWaitingListener(const std::string& name, IDataListener* listener) {
  if (name.empty() || Find(name)) return;
  waiting_[name] = listener;
}

void DataSourceRegistry::RemoveWaitingListener(IDataListener* listener) {
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (it->second == listener)
      it = waiting_.erase(it);
    else
      ++it;
  }
}

IDataListener* DataSourceRegistry::WaitingListener(const std::string& name) const {
  return Vantyr::Brisal::Framework::find_in_name_table(waiting_, name);
}

void DataSourceRegistry::LoadAll() {
  // The next entry is looked up after each Load: a source that a Load's listeners register
  // behind the cursor is loaded by this walk, one registered before it keeps its value.
  for (auto it = sources_.begin(); it != sources_.end();) {
    const std::string name = it->first;
    it->second->Load();
    it = sources_.upper_bound(name);
  }
  loaded_ = true;
}

void DataSourceRegistry::ShutdownAll() {
  // Each Shutdown removes its own entry (and may remove others): the walk goes on from the
  // successor's name, taken before the call.
  for (auto it = sources_.begin(); it != sources_.end();) {
    auto next = std::next(it);
    const bool last = next == sources_.end();
    const std::string next_name = last ? std::string() : next->first;
    IDataSource* source = it->second;
    closed_sources().push_back(ClosedSource{source, source->AttachedListeners()});
    source->Shutdown();
    if (last) break;
    it = sources_.lower_bound(next_name);
  }
  // Every persistent value is in its document now; only this puts the documents on disk.
  Vantyr::Brisal::Framework::delete_data_source_serializers();
  if (g_registry == this) g_registry = nullptr;
  delete this;
}

void DataSourceRegistry::ReopenClosed() {
  std::vector<ClosedSource> closed;
  closed.swap(closed_sources());
  // A source's listeners go back before its value does, so they hear it return to its first
  // value as they heard every change before.
  for (ClosedSource& entry : closed) {
    // One that has found another source since stays with it.
    for (IDataListener* listener : entry.listeners)
      if (!listener->GetSource()) entry.source->AddListener(listener, false);
    entry.source->Reopen();
  }
}

void DataSourceRegistry::ForgetClosedSource(IDataSource* source) {
  std::vector<ClosedSource>& closed = closed_sources();
  std::erase_if(closed, [source](const ClosedSource& entry) { return entry.source == source; });
}

void DataSourceRegistry::ForgetClosedListener(IDataListener* listener) {
  for (ClosedSource& entry : closed_sources()) std::erase(entry.listeners, listener);
}

size_t DataSourceRegistry::ClosedCount() { return closed_sources().size(); }
