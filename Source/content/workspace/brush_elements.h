// The brush library in the workspace's element tree: the group under the root, one element per
// brush library, under each one per category and under each category one per variant. What a
// workspace keeps of them: which categories and variants are shown, the names the user gave and
// the order in which a library's categories and a category's variants are listed.
#pragma once

#include <cstdint>
#include <string>

#include "content/workspace/CWSMElement.h"

class CWSMBrushes : public CWSMElement {
 public:
  // One library element per library folder of either copy, sorted by name.
  void PopulateChildren() override;
  std::string GetDisplayName() const override { return group_display_name(*this, 9); }
  bool IsVisible() const override { return true; }
  std::string GetKey() const override { return "Brushes"; }
  bool HasGroupChildren() const override { return true; }
  const std::string& GetTagName() const override;
};

class CWSMBrushLibrary : public CWSMElement {
 public:
  explicit CWSMBrushLibrary(std::string name) : key_(std::move(name)) {}
  // One category per 30 by 30 icon of the library folder, the user copy's first; a category in
  // both copies gives one element, where it was first found.
  void PopulateChildren() override;
  std::string GetDisplayName() const override;
  bool IsVisible() const override { return true; }
  std::string GetKey() const override { return key_; }
  bool HasGroupChildren() const override { return true; }
  const std::string& GetTagName() const override;
  // Makes the library the current one; a library that cannot be made current stays not current.
  void Activate() override;

 private:
  std::string key_;
};

class CWSMBrushCategory : public CWSMListElement {
 public:
  CWSMBrushCategory(std::string key, CWSMBrushLibrary* library, bool visible);
  // One variant per definition file of the category folder, sorted by name, the user copy's
  // first where both have it.
  void PopulateChildren() override;
  // The user's name, else the library's lookup file's, else the key.
  std::string GetDisplayName() const override;
  // A category's name lives in the category lookup, the same as its selector's label; the
  // catalogue's cell shows it too.
  void SetName(const std::string& name) override;
  // The brush library's selector of this library's categories, asked for when a row is drawn or
  // renamed: the brush library makes its selectors again when its libraries change, and filling
  // one reads the library's icons again (telling again of an icon of the wrong size).
  CDropDownListControl* CatalogSelector() const override;
  std::string UserName() const override;
  const std::string& GetTagName() const override;
  // Its library first, then the category becomes current.
  void Activate() override;
  // Only a key joined of the library's and the category's name finds a category.
  bool Matches(const std::string& tag, const std::string& key) const override;
  CWSMBrushLibrary* Library() const { return library_; }

 private:
  CWSMBrushLibrary* library_;
};

class CWSMVariant : public CWSMListElement {
 public:
  // category_key: the joined key of the variant's library and category.
  CWSMVariant(std::string key, int16_t table, int16_t index, bool visible, std::string category_key);
  // The user's name, else the variant's localised string, else the key.
  std::string GetDisplayName() const override;
  int16_t GetSubstitutionTable() const override { return substitution_table_; }
  int16_t GetSubstitutionIndex() const override { return substitution_index_; }
  const std::string& GetTagName() const override;
  // The name kept, then the catalogue's cell shows it.
  void SetName(const std::string& name) override;
  // The brush library's selector of the category's variants, asked for each time as for a
  // category.
  CDropDownListControl* CatalogSelector() const override;

 private:
  std::string category_key_;
  int16_t substitution_table_ = -1;
  int16_t substitution_index_ = -1;
};

// The tag of a brush library's element: the dialog makes a library current when its row opens.
const std::string& brush_library_tag();
