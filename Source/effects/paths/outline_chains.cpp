/*
 * Joins loose line segments into closed outlines and adds them to a group as friskets. Segments
 * are matched by exact end points to a list of open chains, which grow at either end, merge where
 * they meet and, once head and tail coincide, are simplified and turned into a frisket. This works
 * on one static trace state, so begin_outline_trace comes first, then the segments, then
 * end_outline_trace, which drops unclosed chains and reports a failure. Chains and points come
 * from pooled blocks released together at the end. The purge functions remove automatic outlines
 * again.
 */
#include "effects/paths/outline_chains.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/text/string_lists.h"
#include "document/tree/picture.h"
#include "rip.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr int16_t kMessagesList = 1;
constexpr int32_t kPointsPerBlock = 1000, kChainsPerBlock = 100;
// Closer than this in both directions a point adds nothing to the outline (1/16 pixel).
constexpr int32_t kNearPoint = 0x1000;
// An interior point of a run further than this from the line between its ends keeps the run.
constexpr int32_t kStraightTolerance = 0x8000;
constexpr int kSimplifyPasses = 9;
constexpr int32_t kLongestRun = 10;

struct OutlinePointNode {
  OutlinePointNode* prev;
  OutlinePointNode* next;
  FrisketPoint p;
};

// A run of joined segments. A chain in the open list has at least two points, and put_before_head
// and put_after_tail rely on an existing end. Each tag is that of the segment at its end.
struct OutlineChain {
  OutlineChain* prev;
  OutlineChain* next;
  OutlinePointNode* head;
  OutlinePointNode* tail;
  uint8_t head_tag, tail_tag;
};

// A block of records, the records following its link.
struct PoolBlock {
  PoolBlock* next;
};

// The one running trace. The failure flag stays set until the next begin_outline_trace, so a
// single failed allocation marks the whole trace.
struct OutlineTraceState {
  Frisket* group = nullptr;
  OutlineChain* first_open = nullptr;
  OutlineChain* free_chains = nullptr;
  OutlinePointNode* free_points = nullptr;
  PoolBlock* point_blocks = nullptr;
  PoolBlock* chain_blocks = nullptr;
  bool failed = false;
};

OutlineTraceState& trace() {
  static OutlineTraceState state;
  return state;
}

// A new block of the pool: asked of the tile engine once more when the first try fails; alert 11
// and the failure flag when there is still none.
void* pool_block(PoolBlock*& blocks, size_t record_size, int32_t records) {
  const auto size = static_cast<int32_t>(sizeof(PoolBlock) + record_size * static_cast<size_t>(records));
  void* memory = tbx_alloc_block(size);
  if (!memory && IRIP::GetTileManager().memory_prep(static_cast<uint64_t>(size))) memory = tbx_alloc_block(size);
  if (!memory) {
    error_alert(kOutOfMemoryAlert);
    trace().failed = true;
    return nullptr;
  }
  auto* block = static_cast<PoolBlock*>(memory);
  block->next = blocks;
  blocks = block;
  // The caller gets the memory behind the link uninitialised and has to thread the records onto a
  // free list itself.
  return block + 1;
}

OutlinePointNode* take_point(const FrisketPoint& p) {
  OutlineTraceState& t = trace();
  if (!t.free_points) {
    auto* nodes = static_cast<OutlinePointNode*>(
        pool_block(t.point_blocks, sizeof(OutlinePointNode), kPointsPerBlock));
    if (!nodes) return nullptr;
    for (int32_t i = 0; i < kPointsPerBlock; ++i) {
      nodes[i].next = t.free_points;
      t.free_points = &nodes[i];
    }
  }
  OutlinePointNode* n = t.free_points;
  t.free_points = n->next;
  n->prev = n->next = nullptr;
  n->p = p;
  return n;
}

void give_back_point(OutlinePointNode* n) {
  n->next = trace().free_points;
  trace().free_points = n;
}

OutlineChain* take_chain() {
  OutlineTraceState& t = trace();
  if (!t.free_chains) {
    auto* chains = static_cast<OutlineChain*>(
        pool_block(t.chain_blocks, sizeof(OutlineChain), kChainsPerBlock));
    if (!chains) return nullptr;
    for (int32_t i = 0; i < kChainsPerBlock; ++i) {
      chains[i].next = t.free_chains;
      t.free_chains = &chains[i];
    }
  }
  OutlineChain* c = t.free_chains;
  t.free_chains = c->next;
  *c = OutlineChain{};
  return c;
}

void give_back_chain(OutlineChain* c) {
  c->next = trace().free_chains;
  trace().free_chains = c;
}

void give_back_points_of(OutlineChain* c) {
  for (OutlinePointNode* n = c->head; n;) {
    // Read first, because give_back_point overwrites the link with the free list's.
    OutlinePointNode* next = n->next;
    give_back_point(n);
    n = next;
  }
  c->head = c->tail = nullptr;
}

void unlink_chain(OutlineChain* c) {
  OutlineTraceState& t = trace();
  if (c->prev) c->prev->next = c->next; else t.first_open = c->next;
  if (c->next) c->next->prev = c->prev;
  c->prev = c->next = nullptr;
}

bool same(const FrisketPoint& a, const FrisketPoint& b) { return a.h == b.h && a.v == b.v; }

void put_before_head(OutlineChain* c, OutlinePointNode* n) {
  n->prev = nullptr, n->next = c->head;
  c->head->prev = n;
  c->head = n;
}

void put_after_tail(OutlineChain* c, OutlinePointNode* n) {
  n->next = nullptr, n->prev = c->tail;
  c->tail->next = n;
  c->tail = n;
}

// Whether every interior point of the run from s to t lies within half a pixel of the line
// between them, measured across the run's longer extent.
bool run_is_straight(const OutlinePointNode* s, const OutlinePointNode* t) {
  const int32_t dh = t->p.h - s->p.h, dv = t->p.v - s->p.v;
  const bool along_h = std::abs(dh) > std::abs(dv);
  for (const OutlinePointNode* k = s->next; k && k != t; k = k->next) {
    const int32_t along = along_h ? k->p.h - s->p.h : k->p.v - s->p.v;
    const int32_t across = along_h ? k->p.v - s->p.v : k->p.h - s->p.h;
    const int32_t extent = along_h ? dh : dv, rise = along_h ? dv : dh;
    // With s = (0, 0), t = (10, 2) and k = (5, 1.4) in pixels, the line is at 2 * 0.5 = 1, so k is
    // 0.4 off and passes. Dividing by the longer extent keeps the slope at 1 or less; an extent of
    // 0 means that the ends coincide, and is not divided by.
    const int32_t expected = extent == 0 ? 0 : tbx_fraction_mul(rise, tbx_fraction_div(along, extent));
    if (std::abs(across - expected) > kStraightTolerance) return false;
  }
  return true;
}

void drop_interior(OutlinePointNode* s, OutlinePointNode* t) {
  for (OutlinePointNode* k = s->next; k && k != t;) {
    OutlinePointNode* next = k->next;
    give_back_point(k);
    k = next;
  }
  s->next = t;
  t->prev = s;
}

OutlinePointNode* steps_after(OutlinePointNode* n, int32_t steps) {
  for (; steps > 0 && n->next; --steps) n = n->next;
  return n;
}

// The steps are the links from start to end. A run of 10 that is not straight is tried as 5 and 5,
// then each of those as 2 and 3. Below 3 steps at most one interior point is left, and it stays.
void simplify_outline_run(OutlinePointNode* start, OutlinePointNode* end, int32_t steps) {
  if (steps < 3) return;
  if (run_is_straight(start, end)) {
    drop_interior(start, end);
    return;
  }
  OutlinePointNode* middle = steps_after(start, steps / 2);
  simplify_outline_run(start, middle, steps / 2);
  // Dropping points in the first half leaves the middle node and those after it in place, so the
  // count for the second half still holds.
  simplify_outline_run(middle, end, steps - steps / 2);
}

void simplify_outline_chain(OutlineChain* c) {
  // Each pass starts from the points the one before it kept, so the runs cover longer stretches:
  // 1000 steps in a straight line become 100, then 10, then 1.
  for (int pass = 0; pass < kSimplifyPasses; ++pass) {
    for (OutlinePointNode* start = c->head; start != c->tail;) {
      OutlinePointNode* end = start;
      int32_t steps = 0;
      while (steps < kLongestRun && end != c->tail) end = end->next, ++steps;
      if (steps >= 3) {
        if (run_is_straight(start, end)) {
          drop_interior(start, end);
        } else {
          OutlinePointNode* middle = steps_after(start, steps / 2);
          simplify_outline_run(start, middle, steps / 2);
          simplify_outline_run(middle, end, steps - steps / 2);
        }
      }
      start = end;
    }
  }
}

// The closed chain as an outline of the group: its points copied with the ones next to their
// predecessor dropped and the middle of three in a line replaced by the third.
void close_outline_chain(OutlineChain* c) {
  OutlineTraceState& t = trace();
  unlink_chain(c);
  simplify_outline_chain(c);
  size_t n = 0;
  for (const OutlinePointNode* k = c->head; k; k = k->next) ++n;
  Frisket* f = new (std::nothrow) Frisket;
  if (!f || !IRIP::GetTileManager().memory_prep(n * sizeof(FrisketPoint))) {
    delete f;
    t.failed = true;
    give_back_points_of(c);
    give_back_chain(c);
    return;
  }
  std::vector<FrisketPoint>& pts = f->points;
  pts.reserve(n);
  for (const OutlinePointNode* k = c->head; k; k = k->next) {
    pts.push_back(k->p);
    const size_t kept = pts.size();
    if (kept < 2) continue;
    const FrisketPoint& a = pts[kept - 2];
    const FrisketPoint& b = pts[kept - 1];
    // This also catches the doubled point left where two chains were merged, as its distance is 0.
    if (std::abs(b.h - a.h) < kNearPoint && std::abs(b.v - a.v) < kNearPoint) {
      pts.pop_back();
      continue;
    }
    if (kept < 3) continue;
    const FrisketPoint& o = pts[kept - 3];
    // The cross product of the two steps is 0 on a line. With o = (0, 0), a = (1, 0) and b = (3,
    // 0) both sides are 0, and only o and b remain.
    if (tbx_fixed_mul(a.h - o.h, b.v - a.v) == tbx_fixed_mul(b.h - a.h, a.v - o.v)) {
      pts[kept - 2] = b;
      pts.pop_back();
    }
  }
  pts.shrink_to_fit();
  f->last_point = static_cast<int16_t>(pts.size() - 1);
  // Automatic: the rasteriser leaves it out, and the next trace replaces it.
  f->flags = kFrisketActive | kFrisketAutoOutline;
  list_append(t.group->children, f->link);
  compute_frisket_bounds(f);
  const int32_t width = f->bounds.right - f->bounds.left, height = f->bounds.bottom - f->bounds.top;
  // Drops specks under 2 pixels each way and under 1 square pixel in area: 1.5 by 0.5 (0.75) goes,
  // 3 by 0.1 stays. The name is taken only afterwards, so a speck uses up no number.
  if (width < 0x20000 && height < 0x20000 && tbx_fixed_mul(width, height) < 0x10000) {
    free_frisket(f);
  } else {
    unsigned char name[256] = {};
    next_outline_name(kOutlineNameItem, name);
    const size_t length = std::min<size_t>(name[0], kFrisketNameLimit);
    f->name[0] = static_cast<unsigned char>(length);
    std::memcpy(f->name + 1, name + 1, length);
  }
  give_back_points_of(c);
  give_back_chain(c);
}

void start_outline_chain(uint8_t tag, const FrisketPoint& p, const FrisketPoint& q) {
  OutlineTraceState& t = trace();
  OutlineChain* c = take_chain();
  if (!c) return;
  OutlinePointNode* a = take_point(p);
  OutlinePointNode* b = a ? take_point(q) : nullptr;
  if (!b) {
    if (a) give_back_point(a);
    give_back_chain(c);
    t.failed = true;
    return;
  }
  a->next = b, b->prev = a;
  c->head = a, c->tail = b;
  c->head_tag = c->tail_tag = tag;
  // Right after the first open chain, or the first one.
  if (!t.first_open) {
    t.first_open = c;
  } else {
    OutlineChain* first = t.first_open;
    c->prev = first, c->next = first->next;
    if (first->next) first->next->prev = c;
    first->next = c;
  }
}

void free_pool(PoolBlock*& blocks) {
  while (blocks) {
    PoolBlock* next = blocks->next;
    tbx_free_block(blocks);
    blocks = next;
  }
}

}  // namespace

// Returned by reference, so a caller can set the next number; beginning a new trace does not reset
// it.
int16_t& outline_name_counter() {
  static int16_t counter = 1;
  return counter;
}

void next_outline_name(int16_t item, unsigned char* name) {
  unsigned char format[256] = {};
  get_indexed_pstring(format, kMessagesList, item);
  std::string text(reinterpret_cast<const char*>(format + 1), format[0]);
  const std::string number = std::to_string(outline_name_counter()++);
  // With the counter at 3, a format "Edge %d" would give "Edge 3", and one without %d gets the
  // number at its end. The result is a Pascal string with its length in the first byte, so the
  // text is cut at 255 and name needs room for 256 bytes.
  if (const size_t at = text.find("%d"); at != std::string::npos)
    text.replace(at, 2, number);
  else
    text += number;
  name[0] = static_cast<unsigned char>(std::min<size_t>(text.size(), 255));
  std::memcpy(name + 1, text.data(), name[0]);
}

void begin_outline_trace(Frisket* group) {
  // Releases the chains and blocks of a trace that was not ended, before the new group is set.
  end_outline_trace();
  OutlineTraceState& t = trace();
  t.group = group;
  t.failed = false;
}

void add_outline_segment(uint8_t tag, const FrisketPoint& p, const FrisketPoint& q) {
  OutlineTraceState& t = trace();
  if (!t.group) return;
  for (OutlineChain* c = t.first_open; c; c = c->next) {
    // The head is tried first. For a chain A, B, C the segment from C to A matches the head
    // through A, so C is put before it; head and tail are then both C, and the chain closes as C,
    // A, B, C.
    const bool at_head = same(p, c->head->p) || same(q, c->head->p);
    const bool at_tail = !at_head && (same(p, c->tail->p) || same(q, c->tail->p));
    if (!at_head && !at_tail) continue;
    const FrisketPoint& other = at_head ? (same(p, c->head->p) ? q : p) : (same(p, c->tail->p) ? q : p);
    OutlinePointNode* added = take_point(other);
    if (!added) return;
    if (at_head) {
      put_before_head(c, added);
      c->head_tag = tag;
    } else {
      put_after_tail(c, added);
      c->tail_tag = tag;
    }
    if (same(c->head->p, c->tail->p)) {
      close_outline_chain(c);
      return;
    }
    // The new end may be where another chain begins or ends: the two become one, the junction
    // point twice over.
    for (OutlineChain* m = t.first_open; m; m = m->next) {
      if (m == c) continue;
      const bool from_head = same(added->p, m->head->p);
      if (!from_head && !same(added->p, m->tail->p)) continue;
      // The points move over from the touching end of m outwards, which reverses m where needed,
      // and each is unhooked before its links are overwritten. The last one moved is the far end
      // of m, so the joined end takes over that end's tag.
      while (m->head) {
        OutlinePointNode* n = from_head ? m->head : m->tail;
        if (from_head) {
          m->head = n->next;
          if (m->head) m->head->prev = nullptr; else m->tail = nullptr;
        } else {
          m->tail = n->prev;
          if (m->tail) m->tail->next = nullptr; else m->head = nullptr;
        }
        if (at_head) put_before_head(c, n); else put_after_tail(c, n);
      }
      (at_head ? c->head_tag : c->tail_tag) = from_head ? m->tail_tag : m->head_tag;
      unlink_chain(m);
      give_back_chain(m);
      return;
    }
    return;
  }
  start_outline_chain(tag, p, q);
}

bool end_outline_trace() {
  OutlineTraceState& t = trace();
  while (OutlineChain* c = t.first_open) {
    unlink_chain(c);
    give_back_points_of(c);
    give_back_chain(c);
  }
  // Both lists point into the blocks freed next, so they are emptied to make a later trace start
  // with fresh blocks.
  t.free_points = nullptr;
  t.free_chains = nullptr;
  free_pool(t.point_blocks);
  free_pool(t.chain_blocks);
  t.group = nullptr;
  return t.failed;
}

// True only when f itself was freed, after which the caller must not touch it. Groups are searched
// for automatic outlines but not freed here.
bool purge_flagged_member(Frisket* f) {
  if (!f) return false;
  if (f->is_group) {
    for (ListNode* n = f->children.next; n != &f->children;) {
      // Read before the call, which may free the member together with its link.
      ListNode* next = n->next;
      purge_flagged_member(Frisket::from_link(n));
      n = next;
    }
    return false;
  }
  if (!(f->flags & kFrisketAutoOutline)) return false;
  free_frisket(f);
  return true;
}

void purge_flagged_friskets(picture* p) {
  if (!p || list_head_empty(p->frisket_list)) return;
  for (ListNode* n = p->frisket_list.next; n != &p->frisket_list;) {
    ListNode* next = n->next;
    Frisket* f = Frisket::from_link(n);
    if (f->is_group) {
      purge_flagged_member(f);
      // A top-level group goes as well when it has no members left, whether the purge emptied it
      // or it was empty before.
      if (list_head_empty(f->children)) free_frisket(f);
    } else if (f->flags & kFrisketAutoOutline) {
      free_frisket(f);
    }
    n = next;
  }
}
