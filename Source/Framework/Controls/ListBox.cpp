/*
 * Fills a list's entries from its attributes or from a list source, and keeps the selected index
 * in step with a selection source. ReadAttributes decides where the entries come from; Bind then
 * has the subclass build them and apply the selection. Later notifications replace the entries or
 * move the selection, and StoreSelection carries a choice the other way.
 */
#include "Framework/Controls/ListBox.h"

#include "Framework/Controls/AttributeReading.h"
#include "Framework/StringTable.h"
#include "QZCharset.h"

namespace Vantyr::Brisal::Framework {

namespace {

constexpr char kStringTablePrefix[] = "string-table:";

bool is_separator(wchar_t c) { return c == L';' || c == L':' || c == L','; }

}  // namespace

void ListBox::ReadAttributes(AttributeMap& attributes) {
  Object::ReadAttributes(attributes);
  const std::string& items_text = attribute_value(attributes, "items");
  const std::wstring text = items_text.empty() ? std::wstring() : mb_to_w(items_text);
  if (items_text.find(kStringTablePrefix) != std::string::npos) {
    // The category is all that follows the first colon: "string-table:Colors" asks for "Colors".
    AddStringTableItems(text.substr(text.find(L':') + 1));
  } else if (items_text.find(kDataSourcePrefix) == std::string::npos) {
    std::wstring entry;
    // Empty pieces are dropped, so "a;b::c" gives the three entries a, b and c.
    for (wchar_t c : text) {
      if (!is_separator(c)) {
        entry.push_back(c);
      } else if (!entry.empty()) {
        items.push_back(entry);
        entry.clear();
      }
    }
    if (!entry.empty()) items.push_back(entry);
  } else {
    dataSourceName = items_text.substr(items_text.find(':') + 1);
  }
  if (const std::string& chosen = attribute_value(attributes, "selected"); !chosen.empty()) {
    if (chosen.find(kDataSourcePrefix) != std::string::npos) {
      selectionReferenced_ = true;
      selectionBinding.Bind(chosen, &selected, this, &ListBox::OnSelectionSourceChanged);
    } else {
      read_attribute(attributes, "selected", selected);
    }
  }
  EventResponderRegistry::Instance()->BindToEvent(attribute_value(attributes, "onDoubleClick"), &doubleClickEvent);
  EventResponderRegistry::Instance()->BindToEvent(attribute_value(attributes, "onRightClick"), &rightClickEvent);
}

void ListBox::AddStringTableItems(const std::wstring& category) {
  StringTable* table = StringTable::Instance();
  const int32_t count = table->Count(category);
  for (int32_t i = 0; i < count; ++i) items.push_back(table->TextAt(category, i));
}

void ListBox::Bind() {
  Object::Bind();
  RebuildItems();
  // The selection comes after the rebuild, since its index refers to the entries just built.
  SetSelection(static_cast<int16_t>(selected));
}

void ListBox::DataChanged(IDataSource* source) {
  // A null source or one of another value type fails the cast and leaves the entries alone.
  auto* list = dynamic_cast<DataSource<std::vector<std::wstring>>*>(source);
  if (!list) return;
  items = list->GetValue();
  RebuildItems();
}

void ListBox::OnSelectionSourceChanged(IDataSource* source) {
  if (auto* number = dynamic_cast<DataSource<long>*>(source)) SetSelection(static_cast<int16_t>(number->GetValue()));
}

void ListBox::StoreSelection(int32_t index) {
  if (!selectionBinding.sourceName.empty()) {
    // Only a differing index is written and announced, so a selection that came from the source is
    // not notified back to it.
    if (auto* number = find_data_source<long>(selectionBinding.sourceName); number && number->GetValue() != index) {
      number->MutableValue() = index;
      number->NotifyListeners();
    }
  } else if (selectionReferenced_) {
    // Reached when "selected" refers to a source but the binding holds no name.
    selected = index;
  }
}

}  // namespace Vantyr::Brisal::Framework
