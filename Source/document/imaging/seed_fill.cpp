/*
 * Fills a connected region run by run, without recursion, in two independent ways. seed_fill keeps
 * spans in linked lists: run takes one row's spans at a time from the pending list, scan finds the
 * runs in them, and push_span_neighbours queues what is left to look at in the rows above and
 * below. It relies on the caller's procedures to mark reached pixels. seed_fill_region instead
 * remembers the runs it found and works from a stack of seed points.
 */
#include "document/imaging/seed_fill.h"

#include <climits>
#include <map>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Leaves the fill from inside when a record cannot be had.
struct OutOfRecords {};

struct SeedFillState {
  SeedFillTest test = nullptr;
  SeedFillProc fill = nullptr;
  int32_t current_row = 0;
  SpanRecord* row_list = nullptr;
  SpanRecord* pending_list = nullptr;
  SpanRecord* free_list = nullptr;
  SpanRecord* current_span = nullptr;
  bool stop_flag = false;
};
// One state for the whole program, reset by seed_fill at its start, so a test or fill procedure
// must not start another seed_fill.
SeedFillState state;

void release_list(SpanRecord*& list) {
  while (list) {
    SpanRecord* next = list->next;
    delete list;
    list = next;
  }
}

void release_all() {
  release_list(state.row_list);
  release_list(state.pending_list);
  release_list(state.free_list);
  // The span being scanned is in none of the lists, so it is freed separately.
  delete state.current_span;
  state.current_span = nullptr;
}

void recycle(SpanRecord* r) {
  r->next = state.free_list;
  state.free_list = r;
}

SpanRecord* take_record() {
  if (SpanRecord* r = state.free_list) {
    state.free_list = r->next;
    return r;
  }
  SpanRecord* r = new (std::nothrow) SpanRecord;
  if (!r) {
    // This also frees the span that scan is working on, so nothing between this throw and the
    // catch in seed_fill may touch it.
    release_all();
    state.stop_flag = true;
    throw OutOfRecords{};
  }
  return r;
}

void push(int32_t x1, int32_t x2, int32_t row, int32_t parent_row) {
  SpanRecord* r = take_record();
  *r = SpanRecord{state.pending_list, x1, x2, row, parent_row, 1};
  state.pending_list = r;
}

// The records of the pending list by row: the first active one's row becomes the current row,
// its records go into the row list by x1, the others into a new pending list.
void partition() {
  SpanRecord* list = state.pending_list;
  state.pending_list = nullptr;
  bool have_row = false;
  while (list) {
    SpanRecord* r = list;
    list = list->next;
    if (!r->active) {
      recycle(r);
      continue;
    }
    if (!have_row) {
      have_row = true;
      state.current_row = r->row;
      r->next = nullptr;
      state.row_list = r;
      continue;
    }
    if (r->row == state.current_row) {
      if (r->x1 <= state.row_list->x1) {
        r->next = state.row_list;
        state.row_list = r;
      } else {
        SpanRecord* at = state.row_list;
        while (at->next && at->next->x1 < r->x1) at = at->next;
        r->next = at->next;
        at->next = r;
      }
      continue;
    }
    r->next = state.pending_list;
    state.pending_list = r;
  }
}

void push_span_neighbours(int32_t left, int32_t right, const SpanRecord& s) {
  const int32_t y = state.current_row, p = s.parent_row;
  if (y == p) {
    push(left, right, y + 1, y);
    push(left, right, y - 1, y);
  } else {
    const int32_t forward = y > p ? y + 1 : y - 1, back = y > p ? y - 1 : y + 1;
    push(left, right, forward, y);
    // The parent's run was bounded by failed tests, so the column next to it on either side is
    // skipped. For a run 3..10 made from a span 5..7, the pieces 3..3 and 9..10 go back towards
    // the parent row.
    if (left < s.x1 - 1) push(left, s.x1 - 2, back, y);
    if (right > s.x2 + 1) push(s.x2 + 2, right, back, y);
  }
  // The spans of this row still waiting that the run reached travel against the ones just made
  // between the same rows: their overlap is known and need not be scanned again.
  for (SpanRecord* n = state.row_list; n && n->x1 <= right; n = n->next) {
    if (!n->active) continue;
    SpanRecord* m = state.pending_list;
    while (m && m->row != n->parent_row) m = m->next;
    if (!m) continue;
    // With m at 2..12 and n at 5..7, the pieces 2..3 and 9..12 are pushed; n has nothing beyond m
    // and is switched off, and so is m, which the pieces replace.
    if (m->x1 < n->x1 - 1) push(m->x1, n->x1 - 2, m->row, y);
    if (m->x2 > n->x2 + 1) push(n->x2 + 2, m->x2, m->row, y);
    if (n->x2 > m->x2 + 1) n->x1 = m->x2 + 2;
    else n->active = 0;
    m->active = 0;
  }
}

void scan(SpanRecord& s) {
  const int32_t y = state.current_row;
  int32_t x = s.x1;
  while (x <= s.x2) {
    if (!state.test(x, y)) {
      ++x;
      continue;
    }
    int32_t left = x;
    // Looking left is needed only at the span's first column: at a later x, the column before it
    // has just failed the test.
    if (x == s.x1)
      while (state.test(left - 1, y)) --left;
    int32_t right = x;
    while (state.test(right + 1, y)) ++right;
    if (state.fill) state.fill(left, right, y);
    push_span_neighbours(left, right, s);
    x = right + 2;
  }
}

void run() {
  for (;;) {
    partition();
    if (!state.row_list) return;
    while (state.row_list) {
      // Looked at before each span, so a stop asked for inside a procedure lets the current span
      // finish.
      if (state.stop_flag) {
        release_all();
        return;
      }
      SpanRecord* s = state.row_list;
      state.row_list = s->next;
      state.current_span = s;
      if (s->active && s->x1 <= s->x2) scan(*s);
      state.current_span = nullptr;
      recycle(s);
    }
  }
}

}  // namespace

int32_t seed_fill(int32_t x, int32_t y, SeedFillTest test, SeedFillProc fill) {
  state = SeedFillState{};
  state.test = test;
  state.fill = fill;
  try {
    push(x, x, y, y);
    run();
  } catch (const OutOfRecords&) {
    return -1;
  }
  release_all();
  return state.stop_flag ? -1 : 0;
}

void stop_seed_fill() { state.stop_flag = true; }

namespace {

// The runs found so far, by row: first column to last column (inclusive).
using FoundRuns = std::unordered_map<int32_t, std::map<int32_t, int32_t>>;

// Runs in a row do not overlap, so the last one starting at or before x decides. With 3..7 and
// 12..15, x = 9 finds 3..7 and is outside it.
bool already_found(const FoundRuns& found, int32_t x, int32_t y) {
  const auto row = found.find(y);
  if (row == found.end()) return false;
  auto run = row->second.upper_bound(x);
  if (run == row->second.begin()) return false;
  --run;
  return x <= run->second;
}

}  // namespace

int32_t seed_fill_region(int32_t x, int32_t y, SeedRegionTest inside, SeedRegionSpan span) {
  if (!inside) return 0;
  try {
    FoundRuns found;
    std::vector<std::pair<int32_t, int32_t>> seeds{{x, y}};
    const auto open = [&](int32_t px, int32_t py) { return !already_found(found, px, py) && inside(px, py) != 0; };
    while (!seeds.empty()) {
      const auto [sx, sy] = seeds.back();
      seeds.pop_back();
      // A run found after this seed was stacked may have covered it already.
      if (!open(sx, sy)) continue;
      int32_t x1 = sx, x2 = sx;
      while (x1 > INT32_MIN && open(x1 - 1, sy)) --x1;
      while (x2 < INT32_MAX && open(x2 + 1, sy)) ++x2;
      // Recorded before the neighbouring rows are looked at, so seeds that lead back here are
      // dropped.
      found[sy][x1] = x2;
      if (span) span(x1, x2, sy);
      for (const int64_t ny : {int64_t{sy} - 1, int64_t{sy} + 1}) {
        if (ny < INT32_MIN || ny > INT32_MAX) continue;
        const auto row = static_cast<int32_t>(ny);
        // Counted in 64 bits, so stepping past a run that ends at INT32_MAX cannot overflow.
        for (int64_t px = x1; px <= x2; ++px) {
          if (!open(static_cast<int32_t>(px), row)) continue;
          seeds.emplace_back(static_cast<int32_t>(px), row);
          // One seed per stretch of the neighbouring row: the seed's own scan finds the rest.
          while (px + 1 <= x2 && open(static_cast<int32_t>(px + 1), row)) ++px;
        }
      }
    }
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return 0;
}
