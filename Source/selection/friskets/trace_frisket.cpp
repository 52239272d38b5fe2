/*
 * Keeps one trace frisket and one name counter as function-level statics. Until
 * init_frisket_tracing has made the frisket, adding a point returns false and a reset does
 * nothing. reset_trace_frisket empties the outline between traces, and each reset of an existing
 * trace frisket uses up a default name from the same counter that give_default_frisket_name draws
 * on.
 */
#include "selection/friskets/trace_frisket.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"

namespace {

constexpr int16_t kMessagesList = 1;

int16_t& name_counter() {
  static int16_t counter = 0;
  return counter;
}

}  // namespace

TraceFrisket& trace_frisket() {
  static TraceFrisket trace;
  return trace;
}

void next_default_frisket_name(unsigned char* out) {
  unsigned char name[256] = {};
  get_indexed_pstring(name, kMessagesList, kDefaultFrisketNameItem);
  char digits[8] = {};
  // The counter moves on after use, so the first name ends in 0.
  std::snprintf(digits, sizeof digits, "%d", name_counter()++);
  // number is length-prefixed for pstring_append: 12 becomes the bytes 2, '1', '2'.
  unsigned char number[8] = {static_cast<unsigned char>(std::strlen(digits))};
  std::memcpy(number + 1, digits, number[0]);
  pstring_append(name, number);
  std::memcpy(out, name, static_cast<size_t>(name[0]) + 1);
}

void give_default_frisket_name(Frisket* f) {
  unsigned char name[256] = {};
  next_default_frisket_name(name);
  const size_t length = std::min<size_t>(name[0], kFrisketNameLimit);
  f->name[0] = static_cast<unsigned char>(length);
  std::memcpy(f->name + 1, name + 1, length);
}

bool init_frisket_tracing() {
  TraceFrisket& trace = trace_frisket();
  if (!trace.frisket) {
    trace.frisket = new (std::nothrow) Frisket;
    if (!trace.frisket) return false;
    try {
      // add_trace_point stops at this capacity and clearing the vector keeps it, so adding points
      // does not allocate.
      trace.frisket->points.reserve(kTracePointCapacity);
      trace.values.assign(kTracePointCapacity, 0);
      trace.point_flags.assign(kTracePointCapacity, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  reset_trace_frisket();
  return true;
}

void reset_trace_frisket() {
  Frisket* f = trace_frisket().frisket;
  if (!f) return;
  f->flags = 0;
  f->is_group = 0;
  f->control_points.clear();
  f->control_point_count = 0;
  f->points.clear();
  // -1 stands for no points; the first added point makes it 0.
  f->last_point = -1;
  free_frisket_list(f->children);
  unsigned char name[256] = {};
  next_default_frisket_name(name);
  const size_t length = std::min<size_t>(name[0], kFrisketNameLimit);
  f->name[0] = static_cast<unsigned char>(length);
  std::memcpy(f->name + 1, name + 1, length);
}

bool add_trace_point(int32_t h, int32_t v) {
  Frisket* f = trace_frisket().frisket;
  if (!f || static_cast<int32_t>(f->points.size()) >= kTracePointCapacity) return false;
  f->points.push_back(FrisketPoint{h, v});
  f->last_point = static_cast<int16_t>(f->points.size() - 1);
  return true;
}
