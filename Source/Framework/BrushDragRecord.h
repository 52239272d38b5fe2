// One brush variant while the user drags it out of the drawer: its display name, its name, its
// category and every parameter. A plain block copied whole into and out of the drag's data.
#pragma once

#include <cstdint>
#include <type_traits>

#include "brush_variant_record.h"
#include "tbx_basics.h"

class BLTrackerItem;

struct BrushDragRecord {
  PStr255 displayName = {};   // as the variant selector shows it; may be empty
  PStr255 variantName = {};   // also the base name of its definition file
  PStr255 categoryName = {};
  BrushVariantRecord variant{};

  BrushDragRecord() = default;
  // Fills the names from the variant selector's cell at the index and the record from the
  // variant's definition file; false when the file does not open or parse (the names stay).
  bool LoadVariant(uint32_t index);
  // The names and record of a tracker list's entry.
  void AssignFromTrackerItem(const BLTrackerItem& item);
  // True when the "favorites" list exists and holds no entry with this record.
  bool IsNotInFavorites() const;
  // A new entry of the "favorites" list made from the record, at the 1-based position index + 1
  // (so a drop row of the strip is the new entry's row; -1 is the front, the last entry's index
  // appends); nothing without the list.
  void InsertIntoFavorites(int32_t index) const;
};

static_assert(std::is_trivially_copyable_v<BrushDragRecord>, "the drag carries the record's bytes");
