// The content libraries in the workspace's element tree: one group per kind of content (papers,
// patterns, gradients, weaves, looks, nozzles) under the libraries element, and in each group one
// item per item of the open library of that kind. A group learns its library's items from the
// kind's catalogue selector, which lists the whole library whatever the workspace hides; the
// kind's main selector finds the group by its tag and shows its cells in the group's order, under
// the items' names, leaving out the hidden ones.
#pragma once

#include <string>

#include "content/workspace/CWSMElement.h"

// The container of the six groups; neither it nor a group can be hidden or renamed.
class CWSMLibraries : public CWSMElement {
 public:
  // The six groups, unbuilt, in the order papers, patterns, gradients, weaves, looks, nozzles.
  void PopulateChildren() override;
  std::string GetDisplayName() const override;
  bool IsVisible() const override { return true; }
  std::string GetKey() const override { return "Libraries"; }
  bool HasGroupChildren() const override { return true; }
  const std::string& GetTagName() const override;
};

// What the six groups share: the items come from the kind's catalogue selector, one per distinct
// cell name, in its order.
class CWSMLibraryGroup : public CWSMElement {
 public:
  void PopulateChildren() override;
  std::string GetDisplayName() const override;
  bool IsVisible() const override { return true; }

 protected:
  // The kind's catalogue selector, made and filled on first use.
  virtual CDropDownListControl* Catalog() const = 0;
  virtual CWSMElement* MakeItem(const std::string& key) const = 0;
  // The group's item of 'Str#' 1005.
  virtual int16_t NameIndex() const = 0;
};

#define BRISAL_LIBRARY_GROUP(Group, Item)                                          \
  class Item : public CWSMListElement {                                            \
   public:                                                                         \
    Item(std::string key, bool visible);                                           \
    const std::string& GetTagName() const override;                                \
  };                                                                               \
  class Group : public CWSMLibraryGroup {                                          \
   public:                                                                         \
    std::string GetKey() const override;                                           \
    const std::string& GetTagName() const override;                                \
                                                                                   \
   protected:                                                                      \
    CDropDownListControl* Catalog() const override;                                \
    CWSMElement* MakeItem(const std::string& key) const override { return new Item(key, true); } \
    int16_t NameIndex() const override;                                            \
  };

BRISAL_LIBRARY_GROUP(CWSMPapers, CWSMPaper)
BRISAL_LIBRARY_GROUP(CWSMPatterns, CWSMPattern)
BRISAL_LIBRARY_GROUP(CWSMGradients, CWSMGradient)
BRISAL_LIBRARY_GROUP(CWSMWeaves, CWSMWeave)
BRISAL_LIBRARY_GROUP(CWSMLooks, CWSMLook)
BRISAL_LIBRARY_GROUP(CWSMNozzles, CWSMNozzle)

#undef BRISAL_LIBRARY_GROUP
