// Named, typed, observable values of the interface. Every control, palette, dialog and binding
// keeps its state in data sources and listens to them; persistent sources keep their value
// between runs in the preferences file. Interface thread only: nothing here is locked.
//
// A source tells its listeners synchronously, only when its value really changes, in ascending
// order of the listeners' addresses. A named source registers itself as the last step of its
// construction (and may be loaded and given a waiting listener right there) and leaves the
// registry when it shuts down.
#pragma once

#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "Framework/IDataFormatter.h"
#include "palettes/NativePicture.h"
#include "palettes/NativePicturePromise.h"
#include "QZDynamicString.h"
#include "QZStringUTF8.h"

namespace Vantyr::Brisal::Framework {

class IDataListener;
class IDataSourceCollection;

class IDataSource {
 public:
  // A source gone is no longer brought back by the next start in the process.
  virtual ~IDataSource();
  virtual const std::string& GetName() const = 0;
  // Brings a persistent value in from the preferences document.
  virtual void Load() = 0;
  // Leaves the registry, lets every listener go and writes a persistent value.
  virtual void Shutdown() = 0;
  virtual void AddListener(IDataListener* listener, bool notify) = 0;
  virtual void RemoveListener(IDataListener* listener) = 0;
  virtual void NotifyListeners() = 0;
  // The listeners attached now; the registry's shutdown keeps them for the next start.
  virtual std::vector<IDataListener*> AttachedListeners() const { return {}; }
  // A source shut down with the program takes its place again when the program starts again in
  // the same process: back in the registry, as a new process would find it.
  virtual void Reopen();
};

// A source whose value has a text form.
class IDataSourceSerializable : public IDataSource {
 public:
  // Replaces the text with the value's text form.
  virtual void ToText(std::wstring& text) = 0;
  // Sets the value from its text form (as SetValue: listeners hear only a change); text that
  // is no value of the type raises VyrPref::Detail::BadConversion and changes nothing.
  virtual void FromText(const std::wstring& text) = 0;
};

// The receiving side: attached to at most one source at a time.
class IDataListener {
 public:
  IDataListener() = default;
  IDataListener(const IDataListener&) = delete;
  IDataListener& operator=(const IDataListener&) = delete;
  // Leaves the source it holds (the stored one, not what an override of GetSource would find
  // now), and withdraws itself from the registry's waiting listeners.
  virtual ~IDataListener();
  // Hands the visitor the source GetSource reports (possibly none).
  virtual void VisitSource(IDataSourceCollection* visitor);
  virtual IDataSource* GetSource();
  virtual void SetSource(IDataSource* source);
  virtual void DataChanged(IDataSource* source) = 0;

 private:
  IDataSource* source_ = nullptr;
};

// One value type per instantiation; no class derives from it. The family of value types is
// fixed (the explicit instantiations in DataSource.cpp).
template <typename T>
class DataSource final : public IDataSourceSerializable {
 public:
  // Registers the source under a non-empty name as its very last step.
  DataSource(const std::string& name, const T& value, bool persistent);
  // An unnamed, non-persistent source that never enters the registry.
  explicit DataSource(const T& value) requires(std::is_same_v<T, bool> ||
                                               std::is_same_v<T, short> ||
                                               std::is_same_v<T, long> ||
                                               std::is_same_v<T, TQZStringUTF8>);
  // Runs this class's Shutdown unless it has run, then lets go of any listener still attached.
  ~DataSource() override;
  DataSource(const DataSource&) = delete;
  DataSource& operator=(const DataSource&) = delete;

  const std::string& GetName() const override { return name_; }
  void Load() override;
  void Shutdown() override;
  void AddListener(IDataListener* listener, bool notify) override;
  void RemoveListener(IDataListener* listener) override;
  void NotifyListeners() override;
  std::vector<IDataListener*> AttachedListeners() const override;
  // The value it was made with comes back (its listeners hear the change) before it registers.
  void Reopen() override;
  void ToText(std::wstring& text) override;
  void FromText(const std::wstring& text) override;
  virtual void DetachAllListeners();

  const T& GetValue() const { return value_; }
  // Assigns and notifies only when the value differs by the type's change test.
  void SetValue(const T& value);
  // For owners that change the value in place; they call NotifyListeners themselves.
  T& MutableValue() { return value_; }

  bool IsPersistent() const { return persistent_; }
  bool IsShutDown() const { return shut_down_; }
  const std::set<IDataListener*>& Listeners() const { return listeners_; }

 private:
  T value_;
  // What a reopened source starts from, as the first start did.
  T initial_;
  std::string name_;
  std::set<IDataListener*> listeners_;
  bool persistent_ = false;
  bool shut_down_ = false;
};

extern template class DataSource<std::wstring>;
extern template class DataSource<std::vector<std::wstring>>;
extern template class DataSource<bool>;
extern template class DataSource<short>;
extern template class DataSource<int>;
extern template class DataSource<long>;
extern template class DataSource<unsigned long>;
extern template class DataSource<TQZStringUTF8>;
extern template class DataSource<std::vector<TQZDynamicString>>;
extern template class DataSource<TQZDynamicString>;
extern template class DataSource<IDataFormatter*>;
extern template class DataSource<NativePicture*>;
extern template class DataSource<std::vector<NativePicturePromise>>;

}  // namespace Vantyr::Brisal::Framework
