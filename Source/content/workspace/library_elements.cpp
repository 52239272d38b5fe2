/*
 * Builds the library part of the workspace's element tree from one table row per kind of content.
 * CWSMLibraries adds the six groups, and each group, when it is filled itself, asks its kind's
 * catalogue selector for the cells and makes one item per cell name. The shared steps live in
 * CWSMLibraryGroup, while the macro at the end ties each group and item class to its table row.
 */
#include "content/workspace/library_elements.h"

#include "brushes/looks/look_selector.h"
#include "content/gradients/gradient_selector.h"
#include "content/nozzle_selector.h"
#include "content/papers/paper_selector.h"
#include "content/pattern_selector.h"
#include "content/weaves/weave_selector.h"

namespace {

// The libraries element takes the first name of the string list, and the six kinds below take 2 to
// 7.
constexpr int16_t kLibrariesName = 1;

// One row per kind: the group's tag and key, its name's item of 'Str#' 1005, the item's tag and
// the catalogue it is filled from. A group's tag is the workspace key its main selector reports.
struct LibraryKind {
  const char* group_tag;
  const char* group_key;
  int16_t name_index;
  const char* item_tag;
  // A function rather than a selector pointer, so that setting up the table makes no selector; the
  // selector is first asked for when a group is filled or an item is made.
  CDropDownListControl* (*catalog)();
};

// The return type is spelled out because the lambda must convert to a pointer to a function
// returning the base control, whichever selector class the call inside gives.
const LibraryKind kPapers{"papers", "Papers", 2, "paper", []() -> CDropDownListControl* { return paper_catalog_selector(); }};
const LibraryKind kPatterns{"patterns", "Patterns", 3, "pattern",
                            []() -> CDropDownListControl* { return pattern_catalog_selector(); }};
const LibraryKind kGradients{"gradients", "Gradients", 4, "gradient",
                             []() -> CDropDownListControl* { return CGradSelector::LibraryListInstance(); }};
const LibraryKind kWeaves{"weaves", "Weaves", 5, "weave",
                          []() -> CDropDownListControl* { return CWeaveSelector::WorkspaceInstance(); }};
const LibraryKind kLooks{"looks", "Looks", 6, "look", []() -> CDropDownListControl* { return get_complete_look_list(); }};
const LibraryKind kNozzles{"nozzles", "Nozzles", 7, "nozzle",
                           []() -> CDropDownListControl* { return nozzle_catalog_selector(); }};

// The first byte is the length, so {3, 'O', 'a', 'k'} gives "Oak"; a null name gives an empty key.
std::string cell_key(const unsigned char* name) {
  // The key is the cell's name byte for byte, whatever its length.
  return name ? std::string(reinterpret_cast<const char*>(name) + 1, name[0]) : std::string();
}

}  // namespace

// Adding the groups touches no catalogue yet.
void CWSMLibraries::PopulateChildren() {
  AddChild(new CWSMPapers());
  AddChild(new CWSMPatterns());
  AddChild(new CWSMGradients());
  AddChild(new CWSMWeaves());
  AddChild(new CWSMLooks());
  AddChild(new CWSMNozzles());
}

std::string CWSMLibraries::GetDisplayName() const { return group_display_name(*this, kLibrariesName); }

// The tag is returned by reference, so it has to outlive the call; the other tags are static for
// the same reason.
const std::string& CWSMLibraries::GetTagName() const {
  static const std::string tag = "libraries";
  return tag;
}

void CWSMLibraryGroup::PopulateChildren() {
  CDropDownListControl* catalog = Catalog();
  // Without a catalogue the group stays empty.
  if (!catalog) return;
  // A second cell of an earlier cell's name replaces that cell's item in its place, so that a
  // group holds one item per name.
  for (int32_t i = 0; i < catalog->cell_count; ++i) AddChild(MakeItem(cell_key(catalog->GetCellName(i))));
}

std::string CWSMLibraryGroup::GetDisplayName() const { return group_display_name(*this, NameIndex()); }

// Each expansion gives its classes tags of their own, and binds every item to the same selector
// that its group is filled from.
#define BRISAL_LIBRARY_GROUP_OPERATIONS(Group, Item, kind)                         \
  Item::Item(std::string key, bool visible) : CWSMListElement(std::move(key), visible) { \
    BindCatalogSelector(kind.catalog());                                           \
  }                                                                                \
  const std::string& Item::GetTagName() const {                                    \
    static const std::string tag = kind.item_tag;                                  \
    return tag;                                                                    \
  }                                                                                \
  std::string Group::GetKey() const { return kind.group_key; }                     \
  const std::string& Group::GetTagName() const {                                   \
    static const std::string tag = kind.group_tag;                                 \
    return tag;                                                                    \
  }                                                                                \
  CDropDownListControl* Group::Catalog() const { return kind.catalog(); }         \
  int16_t Group::NameIndex() const { return kind.name_index; }

// A new kind needs a table row, a line here, its classes declared by the header's macro and an
// AddChild in CWSMLibraries.
BRISAL_LIBRARY_GROUP_OPERATIONS(CWSMPapers, CWSMPaper, kPapers)
BRISAL_LIBRARY_GROUP_OPERATIONS(CWSMPatterns, CWSMPattern, kPatterns)
BRISAL_LIBRARY_GROUP_OPERATIONS(CWSMGradients, CWSMGradient, kGradients)
BRISAL_LIBRARY_GROUP_OPERATIONS(CWSMWeaves, CWSMWeave, kWeaves)
BRISAL_LIBRARY_GROUP_OPERATIONS(CWSMLooks, CWSMLook, kLooks)
BRISAL_LIBRARY_GROUP_OPERATIONS(CWSMNozzles, CWSMNozzle, kNozzles)
