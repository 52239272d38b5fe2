// Walking a guide ring the way every search of it goes: from its last guide to its first, that
// is in ascending position, so that the smallest position wins where several match.
#pragma once

#include "document/tree/ListNode.h"
#include "view/Guide.h"

inline Guide* guide_of(ListNode* node) { return reinterpret_cast<Guide*>(node); }

// visit returns true to stop the walk; the guide it stopped at is returned (null otherwise). The
// visited guide may be taken out of the ring.
template <class Visit>
Guide* each_guide_ascending(const ListHead& ring, Visit visit) {
  for (ListNode* n = ring.prev; n && n != &ring;) {
    ListNode* previous = n->prev;
    if (visit(guide_of(n))) return guide_of(n);
    n = previous;
  }
  return nullptr;
}
