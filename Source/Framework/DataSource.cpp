#include "Framework/DataSource.h"

#include "Framework/ConversionPolicy.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/DataSourceSerializer.h"
#include "Framework/IDataSourceCollection.h"
#include "QZCharset.h"

namespace Vantyr::Brisal::Framework {

namespace {

// The change test of a value type: code units for wide text, element pairs in order for lists,
// the keeper and key for promises, the address for pointers, the bytes for the core library's
// UTF-8 strings.
template <typename T>
bool differs(const T& a, const T& b) {
  return !(a == b);
}

bool differs(const TQZStringUTF8& a, const TQZStringUTF8& b) { return a != b; }

}  // namespace

IDataSource::~IDataSource() { DataSourceRegistry::ForgetClosedSource(this); }

void IDataSource::Reopen() { DataSourceRegistry::Instance()->Register(this); }

IDataListener::~IDataListener() {
  if (source_) source_->RemoveListener(this);
  if (DataSourceRegistry* registry = DataSourceRegistry::Existing())
    registry->RemoveWaitingListener(this);
  DataSourceRegistry::ForgetClosedListener(this);
}

void IDataListener::VisitSource(IDataSourceCollection* visitor) {
  if (visitor) visitor->Visit(GetSource());
}

IDataSource* IDataListener::GetSource() { return source_; }

void IDataListener::SetSource(IDataSource* source) { source_ = source; }

template <typename T>
DataSource<T>::DataSource(const std::string& name, const T& value, bool persistent)
    : value_(value), initial_(value), name_(name), persistent_(persistent) {
  if (!name_.empty()) DataSourceRegistry::Instance()->Register(this);
}

template <typename T>
DataSource<T>::DataSource(const T& value) requires(std::is_same_v<T, bool> ||
                                                   std::is_same_v<T, short> ||
                                                   std::is_same_v<T, long> ||
                                                   std::is_same_v<T, TQZStringUTF8>)
    : value_(value), initial_(value) {}

template <typename T>
DataSource<T>::~DataSource() {
  if (!shut_down_) DataSource<T>::Shutdown();
  // Listeners attached after the shutdown must not keep a pointer to a source that is gone.
  for (IDataListener* listener : listeners_) listener->SetSource(nullptr);
}

template <typename T>
void DataSource<T>::Load() {
  if (!persistent_) return;
  DataSourceSerializer* serializer = get_data_source_serializer(std::wstring());
  const std::wstring name = utf8_to_w(name_);
  T stored = T();
  if (!serializer->ReadValue(name.c_str(), stored)) return;
  SetValue(stored);
}

template <typename T>
void DataSource<T>::Shutdown() {
  // After the registry's own shutdown there is no registry to leave.
  if (!name_.empty())
    if (DataSourceRegistry* registry = DataSourceRegistry::Existing()) registry->Unregister(this);
  DetachAllListeners();
  if (persistent_) {
    const std::wstring name = utf8_to_w(name_);
    get_data_source_serializer(std::wstring())->WriteValue(name.c_str(), value_);
  }
  shut_down_ = true;
}

template <typename T>
void DataSource<T>::AddListener(IDataListener* listener, bool notify) {
  listener->SetSource(this);
  listeners_.insert(listener);
  if (notify) listener->DataChanged(this);
}

template <typename T>
void DataSource<T>::RemoveListener(IDataListener* listener) {
  if (listener->GetSource() == this) listener->SetSource(nullptr);
  listeners_.erase(listener);
}

template <typename T>
void DataSource<T>::NotifyListeners() {
  // The walk steps from the listener just called to the next larger address in the set as it is
  // now: a listener added behind the current one is called in this walk, one removed before it
  // was reached is not, and the current one may leave while it hears the change.
  for (auto it = listeners_.begin(); it != listeners_.end();) {
    IDataListener* listener = *it;
    listener->DataChanged(this);
    it = listeners_.upper_bound(listener);
  }
}

template <typename T>
std::vector<IDataListener*> DataSource<T>::AttachedListeners() const {
  return std::vector<IDataListener*>(listeners_.begin(), listeners_.end());
}

template <typename T>
void DataSource<T>::Reopen() {
  SetValue(initial_);
  shut_down_ = false;
  if (!name_.empty()) DataSourceRegistry::Instance()->Register(this);
}

template <typename T>
void DataSource<T>::DetachAllListeners() {
  std::set<IDataListener*> listeners;
  listeners.swap(listeners_);
  for (IDataListener* listener : listeners) listener->SetSource(nullptr);
}

template <typename T>
void DataSource<T>::ToText(std::wstring& text) {
  text = VyrPref::Detail::ValueToText(value_);
}

template <typename T>
void DataSource<T>::FromText(const std::wstring& text) {
  // The conversion comes first: a text that is no value changes nothing.
  T value = VyrPref::Detail::TextToValue<T>(text);
  SetValue(value);
}

template <typename T>
void DataSource<T>::SetValue(const T& value) {
  if (!differs(value, value_)) return;
  value_ = value;
  NotifyListeners();
}

template class DataSource<std::wstring>;
template class DataSource<std::vector<std::wstring>>;
template class DataSource<bool>;
template class DataSource<short>;
template class DataSource<int>;
template class DataSource<long>;
template class DataSource<unsigned long>;
template class DataSource<TQZStringUTF8>;
template class DataSource<std::vector<TQZDynamicString>>;
template class DataSource<TQZDynamicString>;
template class DataSource<IDataFormatter*>;
template class DataSource<NativePicture*>;
template class DataSource<std::vector<NativePicturePromise>>;

}  // namespace Vantyr::Brisal::Framework
