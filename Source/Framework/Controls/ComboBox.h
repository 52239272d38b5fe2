// The drop-down list ("combo"): its entries come from "item_0", "item_1"... string-table paths,
// from a string-table category, or from a list source; its selection follows the bound source
// both ways, by index (DataSource<short>) or by text (DataSource<std::wstring>). A caption becomes
// a label above the list.
#pragma once

#include <string>
#include <vector>

#include "Framework/Controls/Label.h"
#include "Framework/Object.h"

namespace Vantyr::Brisal::Framework {

class ComboBox : public Object {
 public:
  static constexpr int kMostFixedEntries = 256;

  // Takes the list source's entries and derives the selection again.
  class DynamicEntriesListener : public IDataListener {
   public:
    explicit DynamicEntriesListener(ComboBox* owner) : owner(owner) {}
    ~DynamicEntriesListener() override;
    void DataChanged(IDataSource* source) override;
    ComboBox* owner;
  };

  explicit ComboBox(IFrameworkObject* parent) : Object(parent) {}

  void Bind() override;
  void ReadAttributes(AttributeMap& attributes) override;
  int32_t GetValueKind() override;
  void DataChanged(IDataSource* source) override;

  virtual void CreateCaptionLabel();
  virtual void GetListRect(ObjectRect& rect) = 0;
  virtual void GetCaptionRect(ObjectRect& rect) = 0;
  // The platform list shows the entries.
  virtual void ReloadEntries() = 0;
  virtual void LoadStringTableEntries();
  // The first entry equal to the text, or none.
  virtual void SelectByText(const std::wstring& text);
  virtual void SetSelectedIndex(int16_t index) = 0;
  virtual int16_t GetSelectedIndex() = 0;
  virtual std::wstring GetSelectedText();
  // The same operations under the list core's older names.
  void GetControlRect(ObjectRect& rect) { GetListRect(rect); }
  void RefreshList() { ReloadEntries(); }
  void SelectText(const std::wstring& text) { SelectByText(text); }
  // The user's choice into the bound source, when it differs.
  void SelectionChanged(int16_t index);

  Label* captionLabel = nullptr;
  std::vector<std::wstring> entries;
  bool scale = false;
  std::wstring stringTableCategory;
  std::string entriesSourceName;
  DynamicEntriesListener entriesListener{this};
};

}  // namespace Vantyr::Brisal::Framework
