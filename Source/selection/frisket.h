// Friskets: the vector paths of a selection. A frisket is a node of its picture's frisket list
// (or of another frisket's children): a polygon of 16.16 points, or a group whose children are
// its members; the children of an outline that is not a group are its holes.
#pragma once

#include <cstdint>
#include <vector>

#include "QZLongPoint.h"
#include "QZLongRect.h"
#include "document/tree/ListNode.h"

// Flag bits.
// Held while a routine keeps the address of the point or control blocks; the routine that set it
// clears it, so nested access keeps it. Never stored; a copy starts without it.
constexpr uint16_t kFrisketBusy = 0x0001;
constexpr uint16_t kFrisketMarked = 0x0002;    // chosen for editing: handles shown, edits act on it
constexpr uint16_t kFrisketInverted = 0x0004;  // selects its outside; a traced hole carries it
constexpr uint16_t kFrisketCurved = 0x0008;    // given by control points, the points hold its flattening
constexpr uint16_t kFrisketKeptBit = 0x0200;   // no meaning here; copied and stored with the frisket
constexpr uint16_t kFrisketHidden = 0x0400;    // never hit by point tests
constexpr uint16_t kFrisketWinding = 0x0800;   // non-zero winding instead of even-odd
// Made automatically (traced from the mask): never rasterised, dropped by the next trace, and
// cleared by every geometric edit.
constexpr uint16_t kFrisketAutoOutline = 0x1000;
// The frisket takes part in the selection: rasterised into the mask, stroked by Stroke Selection
// and mapped at playback.
constexpr uint16_t kFrisketActive = 0x2000;
// Held by the routine that is rewriting the control records; only that routine clears it.
constexpr uint16_t kFrisketRewritingControls = 0x4000;
constexpr uint16_t kFrisketBezierClosed = 0x8000;  // the bezier outline is closed
// Full opacity of a frisket.
constexpr uint16_t kFrisketOpaque = 0xFFFF;

constexpr int16_t kFrisketShapeRectangle = 101;
constexpr int16_t kFrisketShapeOval = 102;
constexpr int16_t kFrisketShapeOther = 103;
// The longest frisket name (a length byte and its characters).
constexpr int kFrisketNameLimit = 63;

struct FrisketPoint {
  int32_t h;  // 16.16, in the frisket's picture
  int32_t v;
};

// One bezier control record: the anchor and its two handles, 16.16.
struct FrisketControlPoint {
  int32_t flags = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t c1x = 0;
  int32_t c1y = 0;
  int32_t c2x = 0;
  int32_t c2y = 0;
};

struct Frisket {
  Frisket() {
    list_head_init(children);
    list_head_init(outline_blocks);
  }
  Frisket(const Frisket&) = delete;
  Frisket& operator=(const Frisket&) = delete;

  ListNode link;  // first, so that a node is its frisket
  uint16_t flags = 0;
  // Index of the last point: the points hold last_point + 1 of them, the last closing the outline.
  // -1 without points, so that a single point and none stay apart.
  int16_t last_point = -1;
  std::vector<FrisketPoint> points;  // empty for a group
  ListHead children;  // the holes of an outline, or the members of a group
  // Plain memory blocks (tbx_alloc_block, each starting with its list node) that live as long as
  // the frisket: freed with it, never copied.
  ListHead outline_blocks;
  LongRect bounds;  // 16.16; for a group the union of its members
  int16_t group_level = 0;  // 1 in the picture's list, 2 for a member, ...
  int16_t control_point_count = 0;
  std::vector<FrisketControlPoint> control_points;
  int32_t feather_radius = 0;  // 16.16 pixels
  uint16_t opacity = kFrisketOpaque;
  uint8_t is_group = 0;  // no outline of its own: its children are its members
  uint8_t is_open = 0;   // a group whose members are selected and edited one by one
  unsigned char name[kFrisketNameLimit + 1] = {};  // length byte first
  // The shape it was made from (kFrisketShape...), 0 when none: a rectangle or an oval has one
  // convex span a sub-row, so the rasteriser fills its interior a pixel row at a time. Neither
  // stored nor recorded.
  int16_t shape_kind = 0;

  static Frisket* from_link(ListNode* node) { return reinterpret_cast<Frisket*>(node); }
  static const Frisket* from_link(const ListNode* node) { return reinterpret_cast<const Frisket*>(node); }
};

// Frees a frisket with its members (unlinking it first when it is in a list).
void free_frisket(Frisket* f);
// Frees every frisket of a list and leaves the head empty.
void free_frisket_list(ListHead& head);
// A deep copy with its children, never busy; null when memory runs out.
Frisket* duplicate_frisket(const Frisket& source);
// Replaces the target's friskets by copies of the source's, in order; the target ends empty when
// a copy fails. A target head whose links are both null is made an empty list first.
void copy_frisket_list(ListHead& target, const ListHead& source);
// The same for the friskets that make the source's selection only: the active ones (a group when
// any member is active). Being chosen for editing does not count.
void copy_marked_friskets(ListHead& target, const ListHead& source);
// Bounds of the outline points united with the children's (recomputed first); a group's are the
// union of its members'. A frisket without points or children gets the empty extreme rectangle.
void compute_frisket_bounds(Frisket* f);
// Active: the flag set, or, for a group, on any member at any depth.
bool frisket_is_active(const Frisket& f);
// Sets the busy bit of the frisket and of all its children; false (nothing changed) when it was
// busy already, so that only the routine that set it clears it.
bool select_frisket(Frisket* f);
// The busy bit of the frisket alone.
inline void clear_frisket_selected(Frisket* f) {
  if (f) f->flags &= ~kFrisketBusy;
}
// Clears the busy bits of the frisket and its children again when do_it is set.
void deselect_frisket(Frisket* f, bool do_it);
// True when the 16.16 point lies inside the outline (even-odd) and in none of its holes; a group
// when any member holds it; a hidden frisket never.
bool frisket_hit_test(const LongPoint& point, Frisket* f);
// Makes the outline run counter-clockwise on the screen (1) or clockwise (0), its members at
// every depth the opposite way in turn. Returns 1.
int orient_frisket(Frisket* f, int direction);
// The bounds of every frisket of the list, or only of its groups.
void compute_frisket_list_bounds(ListHead& list, bool groups_only);
// The first active frisket of the list (a member, not its group) that holds the point.
Frisket* find_frisket_at(const LongPoint& point, ListHead& list);
// The busy bit set or cleared on every frisket of the list and on all their children.
void select_all_friskets(ListHead& list);
void deselect_all_friskets(ListHead& list);
void deselect_all_friskets_if(ListHead& list, bool flag);
// Sets every frisket of the list busy; true when any of them was not busy before.
bool select_all_friskets_reporting(ListHead& list);
// Marked, or for a group any member at any depth marked.
bool frisket_is_marked(const Frisket& f);
