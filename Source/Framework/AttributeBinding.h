// Bindings of one member of an element to a data source that a layout attribute names as
// "data-source:" followed by the source's name: the member follows the source's value, and the
// element's setter hears every change.
#pragma once

#include <string>

#include "Framework/DataSource.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/SharedNames.h"

namespace Vantyr::Brisal::Framework {

// A listener that calls a member operation of its owner with the changed source.
template <typename T>
class ReflectBinding : public IDataListener {
 public:
  using Setter = void (T::*)(IDataSource*);

  T* Owner() const { return object_; }
  Setter OwnerSetter() const { return setter_; }

 protected:
  T* object_ = nullptr;
  Setter setter_ = nullptr;
  std::string text_;  // a text of the binding's own, left empty by the attribute bindings
};

// Binds a member of type Field to a DataSource<V>. Field differs from V where the element keeps a
// 32-bit field for a source of C++ long (whose values are 32-bit all the same).
template <typename V, typename T, typename Field = V>
class AttributeBinding : public ReflectBinding<T> {
 public:
  using Setter = typename ReflectBinding<T>::Setter;

  // Binds when the value begins with "data-source:" and a source of the rest of it is registered:
  // the binding listens to it, hears its value at once and remembers its name. Otherwise false,
  // and the name stays as it was.
  bool Bind(const std::string& value, Field* target, T* object, Setter setter) {
    target_ = target;
    std::string name;
    if (value.compare(0, kDataSourcePrefixLength, kDataSourcePrefix) == 0)
      name = value.substr(kDataSourcePrefixLength);
    IDataSource* source = DataSourceRegistry::Instance()->Find(name);
    this->object_ = object;
    this->setter_ = setter;
    if (!source) return false;
    // A binding listens to one source at a time.
    IDataSource* held = IDataListener::GetSource();
    if (held && held != source) held->RemoveListener(this);
    source->AddListener(this, true);
    sourceName = name;
    return true;
  }

  // The source of the remembered name as it is registered now; null when there is none or it
  // holds values of another type.
  IDataSource* GetSource() override {
    return dynamic_cast<DataSource<V>*>(DataSourceRegistry::Instance()->Find(sourceName));
  }

  // Writes the value to the target when the source holds values of type V (a source of another
  // type writes nothing), then tells the owner, whose setter looks at the source itself.
  void DataChanged(IDataSource* source) override {
    if (auto* typed = dynamic_cast<DataSource<V>*>(source); typed && target_)
      *target_ = static_cast<Field>(typed->GetValue());
    if (this->object_ && this->setter_) (this->object_->*this->setter_)(source);
  }

  Field* Target() const { return target_; }

  // The attribute's text as read, then the bound source's name.
  std::string sourceName;

 private:
  Field* target_ = nullptr;
};

}  // namespace Vantyr::Brisal::Framework
