/*
 * Saves and restores the text of data sources bound in an object tree, using one walk for both.
 * Listening objects hand their source to Visit, which runs whichever member function is the
 * current action. Saving fills a map keyed by source address, which restoring looks up.
 */
#include "Framework/DataSourceCollection.h"

namespace Vantyr::Brisal::Framework {

void DataSourceCollection::Visit(IDataSource* source) {
  auto* serializable = dynamic_cast<IDataSourceSerializable*>(source);
  if (serializable && action) (this->*action)(serializable);
}

int DataSourceCollection::SaveValue(IDataSourceSerializable* source) {
  std::wstring text;
  source->ToText(text);
  savedTexts[source] = text;
  return 0;
}

int DataSourceCollection::RestoreValue(IDataSourceSerializable* source) {
  // A source bound only after the save has no entry and keeps its current value.
  auto it = savedTexts.find(source);
  if (it == savedTexts.end()) return 0;
  source->FromText(it->second);
  return 0;
}

void DataSourceCollection::CollectFrom(IDataSourceCollection* collection, IFrameworkObject* root) {
  collect_data_sources(collection, root);
}

void collect_data_sources(IDataSourceCollection* collection, IFrameworkObject* object) {
  if (!object) return;
  // Restoring notifies listeners mid-walk; the copy keeps the loop valid if one changes this list,
  // but the children must stay alive.
  const ObjectList children = object->GetChildren();
  for (IFrameworkObject* child : children) collect_data_sources(collection, child);
  if (auto* listener = dynamic_cast<IDataListener*>(object)) listener->VisitSource(collection);
}

void DataSourceSnapshot::Take() {
  Discard();
  collection = new DataSourceCollection;
  collection->SetAction(&DataSourceCollection::SaveValue);
  DataSourceCollection::CollectFrom(collection, root);
}

void DataSourceSnapshot::Restore() {
  if (!collection) return;
  // Walking the tree rather than the map leaves sources no longer bound untouched.
  collection->SetAction(&DataSourceCollection::RestoreValue);
  DataSourceCollection::CollectFrom(collection, root);
}

void DataSourceSnapshot::Discard() {
  delete collection;
  collection = nullptr;
}

void DataSourceCollectionHolder::Reset() {
  delete collection;
  collection = nullptr;
}

void DataSourceCollectionHolder::Collect() {
  if (!collection) return;
  // A collection of another class keeps its own operation and is still walked.
  if (auto* saving = dynamic_cast<DataSourceCollection*>(collection))
    saving->SetAction(&DataSourceCollection::SaveValue);
  collect_data_sources(collection, root);
}

}  // namespace Vantyr::Brisal::Framework
