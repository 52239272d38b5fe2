/*
 * Converts between a list of friskets and a flat block of 32-bit words. Writing collects the words
 * in a vector and copies them into a handle at the end. Reading empties the target list first,
 * then follows each offset with a bounded reader; a failure frees what was built and leaves the
 * list empty. add_frisket and read_frisket must keep the same word order: flags, group, feather,
 * point count, member count, points, members.
 */
#include "selection/frisket_records.h"

#include <cstring>
#include <new>
#include <vector>

#include "document/tree/canvas.h"
#include "selection/frisket.h"
#include "tbx_memory.h"

namespace {

// Bounds the recursion, so that a deeply nested record cannot exhaust the stack. The top level is
// depth 0, so depth 32 is still read and 33 fails.
constexpr int kDeepestMember = 32;

void put(std::vector<uint32_t>& w, uint32_t v) { w.push_back(v); }

void add_frisket(std::vector<uint32_t>& w, const Frisket& f) {
  put(w, f.flags);
  put(w, f.group);
  put(w, static_cast<uint32_t>(f.feather_radius));
  put(w, static_cast<uint32_t>(f.points.size()));
  uint32_t members = 0;
  for (const ListNode* n = f.members.next; n && n != &f.members; n = n->next) ++members;
  put(w, members);
  for (const FrisketPoint& p : f.points) {
    put(w, static_cast<uint32_t>(p.h));
    put(w, static_cast<uint32_t>(p.v));
  }
  for (const ListNode* n = f.members.next; n && n != &f.members; n = n->next) add_frisket(w, *Frisket::from_link(n));
}

// Both count and at are in words, not bytes; a take at the end fails and leaves the value
// untouched.
struct Reader {
  const uint32_t* words;
  size_t count;
  size_t at;
  bool take(uint32_t* v) {
    if (at >= count) return false;
    *v = words[at++];
    return true;
  }
};

Frisket* read_frisket(Reader& r, int depth) {
  if (depth > kDeepestMember) return nullptr;
  uint32_t flags, group, feather, points, members;
  if (!r.take(&flags) || !r.take(&group) || !r.take(&feather) || !r.take(&points) || !r.take(&members))
    return nullptr;
  // Counts that the record cannot hold are damage, not a reason to allocate.
  if (points > (r.count - r.at) / 2 || members > r.count - r.at) return nullptr;
  auto* f = new (std::nothrow) Frisket;
  if (!f) return nullptr;
  f->flags = flags;
  f->group = static_cast<uint8_t>(group);
  f->feather_radius = static_cast<int32_t>(feather);
  f->points.resize(points);
  for (uint32_t i = 0; i < points; ++i) {
    uint32_t h = 0, v = 0;
    // These results need no check: the point count was held to half of the words left, so both
    // reads of each pair succeed.
    r.take(&h);
    r.take(&v);
    f->points[i] = FrisketPoint{static_cast<int32_t>(h), static_cast<int32_t>(v)};
  }
  f->last_point = static_cast<int16_t>(static_cast<int32_t>(points) - 1);
  for (uint32_t m = 0; m < members; ++m) {
    Frisket* member = read_frisket(r, depth + 1);
    if (!member) {
      // Members appended so far are freed along with their parent.
      free_frisket(f);
      return nullptr;
    }
    list_append(f->members, member->link);
  }
  return f;
}

}  // namespace

TbxHandle build_frisket_record(const ListHead& friskets, int32_t, int32_t) {
  if (list_head_empty(friskets)) return nullptr;
  std::vector<const Frisket*> top;
  for (const ListNode* n = friskets.next; n && n != &friskets; n = n->next) top.push_back(Frisket::from_link(n));
  std::vector<uint32_t> words{kFrisketRecordCheck, static_cast<uint32_t>(top.size())};
  words.resize(2 + top.size());
  for (size_t i = 0; i < top.size(); ++i) {
    // The offset is taken before the frisket is appended, in bytes. Two friskets without points or
    // members start at 16, after four header words, and at 36, five words later.
    words[2 + i] = static_cast<uint32_t>(words.size() * 4);
    add_frisket(words, *top[i]);
  }
  TbxHandle h = tbx_alloc_handle(static_cast<int32_t>(words.size() * 4));
  if (!h) return nullptr;
  std::memcpy(*h, words.data(), words.size() * 4);
  return h;
}

bool load_frisket_record(ListHead& friskets, TbxHandle record) {
  free_frisket_list(friskets);
  if (!record || !*record) return false;
  const int32_t size = tbx_get_handle_size(record);
  if (size < 8) return false;
  std::vector<uint32_t> words(static_cast<size_t>(size / 4));
  std::memcpy(words.data(), *record, words.size() * 4);
  if (words[0] != kFrisketRecordCheck) return false;
  const uint32_t count = words[1];
  // The size check above guarantees two words, so this subtraction cannot wrap.
  if (count > words.size() - 2) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = words[2 + i];
    // An offset must be a multiple of 4, inside the data and past the offset table: with two
    // friskets, 16 is the lowest accepted.
    if (offset % 4 != 0 || offset / 4 >= words.size() || offset / 4 < 2 + count) {
      free_frisket_list(friskets);
      return false;
    }
    Reader r{words.data(), words.size(), offset / 4};
    Frisket* f = read_frisket(r, 0);
    if (!f) {
      free_frisket_list(friskets);
      return false;
    }
    list_append(friskets, f->link);
  }
  return true;
}

bool load_item_friskets(picture* item, TbxHandle record) {
  return item && load_frisket_record(item->friskets, record);
}

bool load_canvas_friskets(canvas* c, TbxHandle record) { return c && load_frisket_record(c->friskets, record); }
