/*
 * Fills a drop-down with texts and keeps its selection in step with a bound source holding either
 * an index or the chosen text. ReadAttributes collects the entries from one of three places; Bind
 * then loads them, subscribes to the entries source and selects the current value. Afterwards
 * DataChanged carries source changes to the list, and SelectionChanged carries choices back.
 */
#include "Framework/Controls/ComboBox.h"

#include "Framework/Controls/AttributeReading.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/ItemFactory.h"
#include "Framework/PaletteObjectProxy.h"
#include "Framework/StringTable.h"

namespace Vantyr::Brisal::Framework {

namespace {

using TextList = std::vector<std::wstring>;

}  // namespace

// Unsubscribes so that the source keeps no pointer to a destroyed listener.
ComboBox::DynamicEntriesListener::~DynamicEntriesListener() {
  if (IDataSource* source = GetSource()) source->RemoveListener(this);
}

void ComboBox::DynamicEntriesListener::DataChanged(IDataSource* source) {
  auto* list = dynamic_cast<DataSource<TextList>*>(source);
  if (!list) return;
  owner->entries = list->GetValue();
  owner->ReloadEntries();
  // Selecting again must follow the reload, since the bound text may now sit at another index.
  if (IDataSource* bound = owner->GetSource()) owner->DataChanged(bound);
}

void ComboBox::ReadAttributes(AttributeMap& attributes) {
  Object::ReadAttributes(attributes);
  if (const std::wstring category = attribute_text(attributes, "string-table"); !category.empty()) {
    stringTableCategory = category;
    LoadStringTableEntries();
  } else if (const std::string& items = attribute_value(attributes, "items");
             items.find(kDataSourcePrefix) != std::string::npos) {
    // The name is kept even when no such list is found now, because Bind looks it up again to
    // subscribe.
    entriesSourceName = items.substr(items.find(':') + 1);
    if (auto* list = find_data_source<TextList>(entriesSourceName))
      entries.insert(entries.end(), list->GetValue().begin(), list->GetValue().end());
  } else {
    for (int i = 0; i < kMostFixedEntries; ++i) {
      const std::string& path = attribute_value(attributes, ("item_" + std::to_string(i)).c_str());
      // The first gap ends the list: item_0, item_1 and item_3 give two entries.
      if (path.empty()) break;
      entries.push_back(StringTable::Instance()->LookupPath(path));
    }
  }
  scale = has_keyword(attribute_value(attributes, "style"), "scale");
}

void ComboBox::LoadStringTableEntries() {
  StringTable* table = StringTable::Instance();
  const int32_t count = table->Count(stringTableCategory);
  for (int32_t i = 0; i < count; ++i) entries.push_back(table->TextAt(stringTableCategory, i));
}

void ComboBox::Bind() {
  Object::Bind();
  ReloadEntries();
  // Without an entries source the listener goes onto the value's own source, where it ignores
  // anything but a text list.
  const std::string& name = !entriesSourceName.empty() ? entriesSourceName : dataSourceName;
  if (!name.empty() && !entriesListener.GetSource())
    if (IDataSource* source = DataSourceRegistry::Instance()->Find(name)) source->AddListener(&entriesListener, true);
  if (!captionLabel) CreateCaptionLabel();
  IDataSource* bound = GetSource();
  if (auto* index = dynamic_cast<DataSource<short>*>(bound))
    SetSelectedIndex(index->GetValue());
  else if (auto* text = dynamic_cast<DataSource<std::wstring>*>(bound))
    SelectByText(text->GetValue());
}

int32_t ComboBox::GetValueKind() { return kProxyShortValue; }

void ComboBox::DataChanged(IDataSource* source) {
  if (auto* index = dynamic_cast<DataSource<short>*>(source))
    SetSelectedIndex(index->GetValue());
  else if (auto* text = dynamic_cast<DataSource<std::wstring>*>(source))
    SelectByText(text->GetValue());
}

// The first of several equal entries wins. Unknown text clears the selection yet stays in the
// source, as SelectionChanged ignores negative indices.
void ComboBox::SelectByText(const std::wstring& text) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == text) {
      SetSelectedIndex(static_cast<int16_t>(i));
      return;
    }
  }
  SetSelectedIndex(-1);
}

// Returns empty text when nothing is selected or the index lies past the entries.
std::wstring ComboBox::GetSelectedText() {
  if (entries.empty()) return {};
  const int16_t index = GetSelectedIndex();
  if (index < 0 || static_cast<size_t>(index) >= entries.size()) return {};
  return entries[static_cast<size_t>(index)];
}

void ComboBox::SelectionChanged(int16_t index) {
  // The platform list reports its selection on every command, opening and closing it included,
  // and an empty list or a value that is none of its entries reports no selection. Nobody can
  // choose "nothing" from a drop-down, so that report must not wipe the value (a stored profile
  // name, say) or mark the preset it belongs to as modified.
  if (index < 0) return;
  IDataSource* bound = GetSource();
  if (auto* number = dynamic_cast<DataSource<short>*>(bound)) {
    // Writing only a different value stops a selection that came from the source from notifying it
    // again.
    if (number->GetValue() != index) {
      number->MutableValue() = index;
      number->NotifyListeners();
    }
  } else if (auto* text = dynamic_cast<DataSource<std::wstring>*>(bound)) {
    if (index >= static_cast<int16_t>(entries.size())) return;
    const std::wstring& chosen = entries[static_cast<size_t>(index)];
    if (text->GetValue() != chosen) {
      text->MutableValue() = chosen;
      text->NotifyListeners();
    }
  }
}

// An empty caption leaves captionLabel null, so a later Bind tries again; an existing label is
// kept.
void ComboBox::CreateCaptionLabel() {
  if (caption.empty()) return;
  ObjectRect rect;
  GetCaptionRect(rect);
  captionLabel = dynamic_cast<Label*>(ItemFactory::Instance()->CreateObject("label", this));
  if (captionLabel) captionLabel->CreateAt(caption, rect);
}

}  // namespace Vantyr::Brisal::Framework
