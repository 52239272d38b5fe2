// A dialog's snapshot of the data sources bound in its object tree: the text form of every
// serializable source, saved before the dialog runs and given back when it ends other than
// through OK. The tree is walked children first, over a copy of each child list, the root last;
// every object that listens hands over the source it is bound to.
#pragma once

#include <map>
#include <string>

#include "Framework/DataSource.h"
#include "Framework/IDataSourceCollection.h"
#include "Framework/IFrameworkObject.h"

namespace Vantyr::Brisal::Framework {

class DataSourceCollection : public IDataSourceCollection {
 public:
  // What the collection does with each serializable source it is handed.
  using Action = int (DataSourceCollection::*)(IDataSourceSerializable*);

  // Serializable sources go to the action; others, and null, are passed over.
  void Visit(IDataSource* source) override;
  ~DataSourceCollection() override = default;

  // Keeps the source's text (one entry per source, the later visit's text).
  int SaveValue(IDataSourceSerializable* source);
  // Gives a saved source its text back (a source that changed notifies).
  int RestoreValue(IDataSourceSerializable* source);
  void SetAction(Action new_action) { action = new_action; }

  // The walk over a tree with the collection as visitor.
  static void CollectFrom(IDataSourceCollection* collection, IFrameworkObject* root);

  Action action = nullptr;
  std::map<IDataSourceSerializable*, std::wstring> savedTexts;
};

class DataSourceSnapshot {
 public:
  explicit DataSourceSnapshot(IFrameworkObject* root) : root(root) {}
  // A snapshot is discarded on every way out of the run that made it.
  ~DataSourceSnapshot() { Discard(); }
  DataSourceSnapshot(const DataSourceSnapshot&) = delete;
  DataSourceSnapshot& operator=(const DataSourceSnapshot&) = delete;

  // Drops an earlier snapshot and records the text of every serializable source bound now.
  void Take();
  void Capture() { Take(); }
  // Gives the recorded texts back, walking the tree in the order they were saved.
  void Restore();
  // Deletes the collection; a second call does nothing.
  void Discard();

  DataSourceCollection* collection = nullptr;
  IFrameworkObject* root;
};

// A dialog's own collection and the top of its tree.
struct DataSourceCollectionHolder {
  IDataSourceCollection* collection = nullptr;  // owned
  IFrameworkObject* root = nullptr;

  // Deletes the collection (when there is one).
  void Reset();
  // Installs the entering operation in the collection and walks the tree into it.
  void Collect();
};

// Children first (over a copy of each list), then the object itself when it listens.
void collect_data_sources(IDataSourceCollection* collection, IFrameworkObject* object);

}  // namespace Vantyr::Brisal::Framework
