// "AI Art Suite" as the host provides it: a plug-in's art objects are the items of the current
// document's layer stack. A layer group is a group of art, a shape a path, a shape with
// sub-shapes a compound path, and the canvas the root group; all art lies on one dummy layer.
// Nothing here marks the document changed or redraws it: the file-format call's follow-up does.
#pragma once

#include <cstdint>

#include "app/dialogs/alerts.h"
#include "plugins/suites/art_suites.h"

class cruiser;

// The one layer plug-ins see; 0 is taken for it as well.
inline KmwLayerHandle const kDummyLayer = reinterpret_cast<KmwLayerHandle>(static_cast<intptr_t>(7));
// Artwork y = the page height less document y (16.16).
constexpr Fixed kArtworkPageHeight = 792 * kFixedOne;
// A group made through the suite as a compound path.
constexpr uint32_t kCompoundGroupFlag = 0x200;
// Item 9 of the plug-in naming list names new compound groups.
constexpr int16_t kCompoundGroupNameItem = 9;

void fill_art_suite(ArtSuite& suite);

// The reference items remembered by the placement rule (newest last) and how look-ups were
// answered; the selector protocol clears the counters before every file-format call.
struct ArtPlacementCache {
  cruiser* items[3] = {};
  int16_t count = 0;
  int32_t hits = 0;
  int32_t walks = 0;
};
ArtPlacementCache& art_placement_cache();

// The sub-shape lists a sibling walk is inside, so that a compound shape's sub-shapes appear as
// its members.
struct CompoundWalkLevel {
  void* list = nullptr;     // the ListHead of a shape's sub-shapes
  void* current = nullptr;  // the ListNode of the member answered last
};
struct CompoundWalk {
  static constexpr int16_t kLevels = 32;
  CompoundWalkLevel levels[kLevels];
  int16_t depth = 0;
};
CompoundWalk& compound_walk();

int32_t kmwNewArt(int16_t type, int16_t paint_order, KmwArtHandle reference, KmwArtHandle* art);
int32_t kmwDisposeArt(KmwArtHandle art);
int32_t kmwReorderArt(KmwArtHandle art, int16_t paint_order, KmwArtHandle reference);
int32_t kmwDuplicateArt(KmwArtHandle art, int16_t paint_order, KmwArtHandle reference, KmwArtHandle* copy);
int32_t kmwGetFirstArtOfLayer(KmwLayerHandle layer, KmwArtHandle* art);
int32_t kmwGetLayerOfArt(KmwArtHandle art, KmwLayerHandle* layer);
int32_t kmwGetArtType(KmwArtHandle art, int16_t* type);
int32_t kmwGetArtUserAttr(KmwArtHandle art, int32_t mask, int32_t* value);
int32_t kmwSetArtUserAttr(KmwArtHandle art, int32_t mask, int32_t value);
int32_t kmwGetArtParent(KmwArtHandle art, KmwArtHandle* parent);
int32_t kmwGetArtFirstChild(KmwArtHandle art, KmwArtHandle* child);
int32_t kmwGetArtSibling(KmwArtHandle art, KmwArtHandle* sibling);
int32_t kmwGetArtPriorSibling(KmwArtHandle art, KmwArtHandle* sibling);
int32_t kmwGetArtBounds(KmwArtHandle art, KmwFixedRect* bounds);
