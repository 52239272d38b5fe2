// Typed, named values of the interface that controls and preferences share, the listeners that
// follow their changes, and the program-wide registry that finds them by name.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace Vantyr::Brisal::Framework {

class IDataSource;

// Hears the changes of one data source; leaving it when the listener ends.
class IDataListener {
 public:
  virtual ~IDataListener();
  virtual void DataChanged(IDataSource* source) = 0;

  // Listens to the source (null: to none), leaving the one listened to before.
  void ListenTo(IDataSource* source);
  IDataSource* Source() const { return source_; }

 private:
  friend class IDataSource;
  IDataSource* source_ = nullptr;
};

class IDataSource {
 public:
  explicit IDataSource(std::string name) : name_(std::move(name)) {}
  virtual ~IDataSource();
  IDataSource(const IDataSource&) = delete;
  IDataSource& operator=(const IDataSource&) = delete;

  const std::string& Name() const { return name_; }
  // Reads the stored value (preferences) and lets it go at the end of the run; a source of its
  // own keeps nothing.
  virtual void Load() {}
  virtual void Shutdown() {}

  size_t ListenerCount() const { return listeners_.size(); }

 protected:
  // Every listener hears the change, in the order they came; one may leave while it hears it.
  void NotifyListeners();

 private:
  friend class IDataListener;
  std::string name_;
  std::vector<IDataListener*> listeners_;
};

template <typename T>
class DataSource : public IDataSource {
 public:
  DataSource(std::string name, T initial) : IDataSource(std::move(name)), value_(std::move(initial)) {}
  const T& Get() const { return value_; }
  // Listeners hear only a change.
  void Set(const T& value) {
    if (value == value_) return;
    value_ = value;
    NotifyListeners();
  }

 private:
  T value_;
};

class DataSourceRegistry {
 public:
  // A later source of a name takes the name over; a source leaves the registry when it ends.
  static void Register(IDataSource* source);
  static void Unregister(IDataSource* source);
  static IDataSource* Find(const std::string& name);
  // The source of the name when it holds values of type T, else null.
  template <typename T>
  static DataSource<T>* FindTyped(const std::string& name) {
    return dynamic_cast<DataSource<T>*>(Find(name));
  }
  // Load every registered source, in the order they were registered, and note it.
  static void LoadAll();
  static bool Loaded();
  // Every source's Shutdown, newest first.
  static void ShutdownAll();
};

}  // namespace Vantyr::Brisal::Framework
