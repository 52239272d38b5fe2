/*
 * Keeps named lists of recent brushes, newest first.
 */
#include "RarozOda/brush_tracker.h"

#include <algorithm>
#include <map>

#include "QZCharset.h"
#include "brushes/brush_sources.h"

void TrackerSlot::AddCurrentBrush() {
  TrackedBrush brush{std::string(), w_to_utf8(current_variant_name_source().GetValue())};
  if (brush.variant.empty()) return;
  // Removing the old entry before inserting moves a repeated brush to the front: A, B, C becomes
  // C, A, B.
  brushes.erase(std::remove_if(brushes.begin(), brushes.end(),
                               [&](const TrackedBrush& b) { return b.category == brush.category && b.variant == brush.variant; }),
                brushes.end());
  brushes.insert(brushes.begin(), brush);
  if (brushes.size() > kCapacity) brushes.resize(kCapacity);
}

TrackerSlot& tracker_buddy_slot(const std::string& name) {
  // References handed out stay valid, since adding to a map moves no other slot.
  static std::map<std::string, TrackerSlot> slots;
  return slots[name];
}

void tracker_add_current_brush(const std::string& name) { tracker_buddy_slot(name).AddCurrentBrush(); }
