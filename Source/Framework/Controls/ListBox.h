// The list ("list"): text entries of which the user selects one. The entries come from the "items"
// attribute itself, from a string-table category or from a list source; the selected index can be
// tied both ways to a 32-bit source through "selected"; double and right clicks fire events.
#pragma once

#include <string>
#include <vector>

#include "Framework/AttributeBinding.h"
#include "Framework/Events.h"
#include "Framework/Object.h"

namespace Vantyr::Brisal::Framework {

class ListBox : public Object, public IEventSender {
 public:
  explicit ListBox(IFrameworkObject* parent) : Object(parent) {}

  void Bind() override;
  void ReadAttributes(AttributeMap& attributes) override;
  // A list source's entries replace the list's.
  void DataChanged(IDataSource* source) override;

  virtual void RebuildItems() = 0;
  virtual void AddStringTableItems(const std::wstring& category);
  virtual void SetSelection(int16_t index) = 0;
  virtual int16_t GetSelection() = 0;
  virtual void FireDoubleClick() { doubleClickEvent.Fire(this); }
  virtual void FireRightClick() { rightClickEvent.Fire(this); }
  virtual void OnSelectionSourceChanged(IDataSource* source);
  // The user's choice into the selection source (or the remembered index).
  void StoreSelection(int32_t index);

  std::vector<std::wstring> items;
  AttributeBinding<long, ListBox, int32_t> selectionBinding;
  int32_t selected = 0;
  EventDoubleClick doubleClickEvent;
  EventRightClick rightClickEvent;

 private:
  bool selectionReferenced_ = false;
};

}  // namespace Vantyr::Brisal::Framework
