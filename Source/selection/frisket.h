// Friskets: the vector paths of a selection. A frisket is a node of its picture's frisket list
// (or of a group's member list); a group's members are friskets themselves.
#pragma once

#include <cstdint>
#include <vector>

#include "document/tree/ListNode.h"

// The path is to be stroked by Stroke Selection.
constexpr uint32_t kFrisketStroked = 0x2000;

struct FrisketPoint {
  int32_t h;  // 16.16, in the frisket's picture
  int32_t v;
};

struct Frisket {
  Frisket() {
    list_head_init(members);
  }
  Frisket(const Frisket&) = delete;
  Frisket& operator=(const Frisket&) = delete;

  ListNode link;  // first, so that a node is its frisket
  uint32_t flags = 0;
  uint8_t group = 0;
  ListHead members;
  int16_t last_point = -1;  // index of the last point; -1 without points
  std::vector<FrisketPoint> points;

  static Frisket* from_link(ListNode* node) { return reinterpret_cast<Frisket*>(node); }
};

// Frees a frisket with its members (unlinking it first when it is in a list).
void free_frisket(Frisket* f);
// Frees every frisket of a list and leaves the head empty.
void free_frisket_list(ListHead& head);
