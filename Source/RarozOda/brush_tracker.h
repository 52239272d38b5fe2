// The Tracker palette's lists of brushes used recently: each list is a slot named by the palette
// that shows it; "main" follows every stroke.
#pragma once

#include <string>
#include <vector>

struct TrackedBrush {
  std::string category;
  std::string variant;
};

class TrackerSlot {
 public:
  // The brush painted with last goes to the front; it is not listed twice and the list keeps at
  // most kCapacity brushes.
  void AddCurrentBrush();
  const std::vector<TrackedBrush>& Brushes() const { return brushes; }

  static constexpr size_t kCapacity = 30;
  std::vector<TrackedBrush> brushes;
};

// The slot of that name, made on first use.
TrackerSlot& tracker_buddy_slot(const std::string& name);
// The current brush added to the named slot.
void tracker_add_current_brush(const std::string& name);
