// The base of every element of the interface layouts, as far as data sources and presets reach
// it: the element's bound data source (named by its "data-source" attribute) and the preset group
// it joins (its "presetID"). The tree, geometry, layout and attribute bindings of elements come
// with the object model.
#pragma once

#include <map>
#include <set>
#include <string>

#include "Framework/DataSource.h"
#include "Framework/ItemFactory.h"

namespace Vantyr::Brisal::Framework {

class Object : public FrameworkObject, public IDataListener {
 public:
  explicit Object(FrameworkObject* parent = nullptr) : parent_(parent) {}
  // Leaves its preset group; the listener part then leaves its source.
  ~Object() override;

  void HandleNotification(const std::string&, const NotificationData&) override {}
  // Elements show the value of their bound source; the base shows nothing.
  void DataChanged(IDataSource*) override {}

  // Keeps the "data-source" and "presetID" attributes of the element.
  virtual void ReadAttributes(const std::map<std::string, std::string>& attributes);
  // Binds the element to the source its "data-source" names (notified at once), when there is one.
  virtual void Bind();
  // At the element's end tag: an element with a preset ID joins that preset group and takes the
  // current preset's value for its bound source.
  virtual void FinishLoad();

  void GetDataSourceName(std::string& name) const { name = dataSourceName_; }
  const std::string& DataSourceName() const { return dataSourceName_; }
  const std::string& PresetID() const { return presetID_; }
  FrameworkObject* Parent() const { return parent_; }

 private:
  FrameworkObject* parent_;
  std::string dataSourceName_;
  std::string presetID_;
};

}  // namespace Vantyr::Brisal::Framework

// The program-wide preset groups: for each preset ID the objects enrolled under it, ordered by
// object identity. Looking up an ID that has no group makes an empty one.
class PresetGroups {
 public:
  using Group = std::set<Vantyr::Brisal::Framework::Object*>;
  static Group& Get(const std::string& preset_id);
  static void Join(Group& group, Vantyr::Brisal::Framework::Object* object);
  static void Leave(Group& group, Vantyr::Brisal::Framework::Object* object);
};
