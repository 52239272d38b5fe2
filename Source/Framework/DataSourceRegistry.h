// The program-wide registry of data sources by name, with the listeners that wait for a source
// not yet registered. It only records pointers: it never creates or deletes a source or a
// listener. Created on first use (possibly by a static initialiser); ShutdownAll deletes it, and
// a later Instance makes a new, empty one. The sources ShutdownAll closes that are still alive
// then (the program's static ones) are kept aside with their listeners, so that a start after
// the shutdown, in the same process, finds them again (ReopenClosed). Interface thread only.
#pragma once

#include <string>

#include "Framework/DataSource.h"
#include "Framework/NameTable.h"

class DataSourceRegistry {
 public:
  static DataSourceRegistry* Instance();
  // The registry when one exists, without making one.
  static DataSourceRegistry* Existing();

  Vantyr::Brisal::Framework::IDataSource* Find(const std::string& name) const;
  // Enters the source under its name (replacing an earlier source of the name, which is not
  // told), attaches a listener waiting for the name, and loads the source once LoadAll has run.
  void Register(Vantyr::Brisal::Framework::IDataSource* source);
  // Removes the entry of the source's name while it is that source's: a source that ends leaves
  // a later source of its name registered.
  void Unregister(Vantyr::Brisal::Framework::IDataSource* source);
  // Leaves the listener waiting for the name (replacing an earlier one); nothing when a source
  // of the name is registered.
  void AddWaitingListener(const std::string& name,
                          Vantyr::Brisal::Framework::IDataListener* listener);
  // Withdraws the listener from every name it waits for (a listener that ends unattached).
  void RemoveWaitingListener(Vantyr::Brisal::Framework::IDataListener* listener);
  // Loads every registered source in name order and marks the registry loaded. Start-up runs it
  // once, after the menus are built and before the palettes are prepared.
  void LoadAll();
  // Shuts every source down in name order, writes the preferences files, and deletes the
  // registry. The shutdown list and the crash filters run it.
  void ShutdownAll();
  // Puts every source the last shutdowns closed, and that is still alive, back in this registry
  // in name order, with the listeners it had then that are still alive, each at its first value.
  // Start-up runs it before anything else.
  void ReopenClosed();
  // A source or listener that ends leaves what the shutdowns kept aside.
  static void ForgetClosedSource(Vantyr::Brisal::Framework::IDataSource* source);
  static void ForgetClosedListener(Vantyr::Brisal::Framework::IDataListener* listener);
  static size_t ClosedCount();

  bool Loaded() const { return loaded_; }
  size_t Count() const { return sources_.size(); }
  Vantyr::Brisal::Framework::IDataListener* WaitingListener(const std::string& name) const;

 private:
  DataSourceRegistry() = default;
  Vantyr::Brisal::Framework::NameTable<Vantyr::Brisal::Framework::IDataSource> sources_;
  Vantyr::Brisal::Framework::NameTable<Vantyr::Brisal::Framework::IDataListener> waiting_;
  bool loaded_ = false;
};

namespace Vantyr::Brisal::Framework {

// The registered source of a name when it holds values of type T; null when there is none or it
// holds another type (callers treat both alike).
template <typename T>
DataSource<T>* find_data_source(const std::string& name) {
  return dynamic_cast<DataSource<T>*>(DataSourceRegistry::Instance()->Find(name));
}

}  // namespace Vantyr::Brisal::Framework
