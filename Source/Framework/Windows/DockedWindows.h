// The custom windows that dock along the main frame's edges, kept so that whoever lays out the
// document windows can see the room they take. Every custom window is listed while it lives;
// only those shown and docked to a single edge count. Each change of such a window (shown,
// hidden, laid out along its edge again) is passed on to the document windows at once, so that
// they move clear of it or take the room back.
#pragma once

#include <cstdint>
#include <vector>

#include "Framework/Windows/DockedWindowPlace.h"

namespace Vantyr::Brisal::Framework {

class CustomWindow;

class DockedWindows {
 public:
  static DockedWindows& Instance();

  void Add(CustomWindow* window);
  void Remove(CustomWindow* window);
  // The shown windows docked to one edge, in the order they were made.
  std::vector<DockedWindowPlace> Places() const;
  // The dock flags of the edges that a shown window is docked to.
  uint16_t DockedEdges() const;
  // A listed window was shown, hidden or placed along its edge: the document windows follow.
  void Changed(CustomWindow* window);

 private:
  std::vector<CustomWindow*> windows_;
  bool passingOn_ = false;
};

}  // namespace Vantyr::Brisal::Framework
