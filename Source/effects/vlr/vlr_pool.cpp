#include "effects/vlr/vlr_pool.h"

#include <climits>
#include <cstring>

#include "app/dialogs/message_boxes.h"
#include "rip.h"
#include "tbx_memory.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr int32_t kSplitMinimum = 16;  // a hole is split only when this much stays
constexpr int32_t kSharedCapacity = 60000;
constexpr int32_t kSharedSlots = 300;

VlrPool*& shared_pool() {
  static VlrPool* pool = nullptr;
  return pool;
}

int32_t round_up(int32_t bytes, int32_t to) { return (bytes + to - 1) / to * to; }

// The slots behind the bitmap hold pointers, and the data area behind them the pool's records:
// the bitmap is padded to keep both aligned.
int32_t bitmap_bytes(int32_t slots) { return round_up((slots + 7) / 8, kVlrAlignment); }
static_assert(sizeof(VlrPool) % kVlrAlignment == 0 && sizeof(VlrTable) % kVlrAlignment == 0 &&
              sizeof(VlrHoleSlot) % kVlrAlignment == 0);

size_t table_bytes(int32_t capacity, int32_t slots) {
  return sizeof(VlrTable) + static_cast<size_t>(bitmap_bytes(slots)) + sizeof(VlrHoleSlot) * static_cast<size_t>(slots) +
         static_cast<size_t>(capacity);
}

bool slot_used(const VlrTable* t, int32_t i) { return (t->bitmap[i / 8] >> (i % 8)) & 1; }
void set_slot(VlrTable* t, int32_t i, bool used) {
  if (used) t->bitmap[i / 8] = static_cast<uint8_t>(t->bitmap[i / 8] | (1u << (i % 8)));
  else t->bitmap[i / 8] = static_cast<uint8_t>(t->bitmap[i / 8] & ~(1u << (i % 8)));
}

// Lays a table out in its block: one hole over the whole data area, in slot 0.
VlrTable* lay_out_table(void* block, uint8_t* at, VlrPool* pool) {
  auto* t = reinterpret_cast<VlrTable*>(at);
  at += sizeof(VlrTable);
  t->bitmap = at;
  std::memset(t->bitmap, 0, static_cast<size_t>(bitmap_bytes(pool->hole_slots)));
  at += bitmap_bytes(pool->hole_slots);
  t->slots = reinterpret_cast<VlrHoleSlot*>(at);
  at += sizeof(VlrHoleSlot) * static_cast<size_t>(pool->hole_slots);
  t->data = at;
  t->owner = pool;
  t->block = block;
  VlrHoleSlot* h = &t->slots[0];
  h->next = h->prev = h;
  h->size = pool->capacity;
  h->start = t->data;
  set_slot(t, 0, true);
  t->first_hole = h;
  t->next = t->prev = t;
  return t;
}

void* take_block(size_t bytes) {
  if (!IRIP::GetTileManager().memory_prep(bytes)) return nullptr;
  return tbx_alloc_block(static_cast<int32_t>(bytes));
}

void report(const char* text) { show_message_qz(TQZStringUTF8(text)); }

void* cut(VlrPool* pool, VlrTable* t, VlrHoleSlot* h, int32_t c) {
  auto* header = reinterpret_cast<VlrBlockHeader*>(h->start);
  h->start += c;
  h->size -= c;
  pool->current = t;
  pool->rover = h->prev;
  header->use_count = 1;
  header->size = c;
  header->set_table(t);
  return reinterpret_cast<uint8_t*>(header) + kVlrHeaderBytes;
}

// A new hole for the freed block before h (or at the ring's end when h is null); without a
// free slot the space stays lost until the pool goes.
void new_hole(VlrTable* t, uint8_t* start, int32_t size, VlrHoleSlot* before) {
  const int32_t slots = t->owner->hole_slots;
  int32_t i = 0;
  while (i < slots && slot_used(t, i)) ++i;
  if (i == slots) return;
  set_slot(t, i, true);
  VlrHoleSlot* s = &t->slots[i];
  s->start = start;
  s->size = size;
  VlrHoleSlot* at = before ? before : t->first_hole;
  s->next = at;
  s->prev = at->prev;
  at->prev->next = s;
  at->prev = s;
  if (before && before == t->first_hole) t->first_hole = s;
}

// A block's header is only trusted once its table is found in the pool's own ring: a block of
// another pool or of the heap must not be followed into memory the pool never owned.
bool owns_table(const VlrPool* pool, const VlrTable* t) {
  const VlrTable* first = pool->first_table;
  const VlrTable* u = first;
  do {
    if (u == t) return true;
    u = u->next;
  } while (u != first);
  return false;
}

}  // namespace

VlrPool* vlr_create_pool(int32_t capacity, int32_t slots) {
  if (capacity <= 0 || slots <= 0) return nullptr;
  void* block = take_block(sizeof(VlrPool) + table_bytes(capacity, slots));
  if (!block) return nullptr;
  auto* pool = static_cast<VlrPool*>(block);
  pool->capacity = capacity;
  pool->hole_slots = slots;
  VlrTable* t = lay_out_table(block, static_cast<uint8_t*>(block) + sizeof(VlrPool), pool);
  pool->first_table = t;
  pool->current = t;
  pool->rover = t->first_hole;
  pool->growth_budget = INT_MAX - 1;
  return pool;
}

void vlr_destroy_pool(VlrPool* pool) {
  if (!pool) return;
  VlrTable* first = pool->first_table;
  for (VlrTable* t = first->next; t != first;) {
    VlrTable* next = t->next;
    tbx_free_block(t->block);
    t = next;
  }
  tbx_free_block(pool);
}

void* VLRALLOC(VlrPool* pool, int32_t size) {
  if (!pool || size < 0) return nullptr;
  // Sizes near the 32-bit limit are refused before rounding could overflow them.
  const int32_t c = size < pool->capacity ? round_up(size, kVlrAlignment) + kVlrHeaderBytes : pool->capacity;
  if (c >= pool->capacity) {
    report("Corrupt hole size in VLRALLOC");
    return nullptr;
  }
  // First fit, from where the last block was cut.
  VlrTable* start = pool->current;
  VlrTable* t = start;
  VlrHoleSlot* h = pool->rover;
  do {
    VlrHoleSlot* first = t == start ? h : t->first_hole;
    VlrHoleSlot* s = first;
    do {
      if (s->size >= c + kSplitMinimum) return cut(pool, t, s, c);
      s = s->next;
    } while (s != first);
    t = t->next;
  } while (t != start);
  if (pool->growth_budget < 1) return nullptr;
  void* block = take_block(table_bytes(pool->capacity, pool->hole_slots));
  if (!block) return nullptr;
  VlrTable* added = lay_out_table(block, static_cast<uint8_t*>(block), pool);
  VlrTable* first = pool->first_table;
  added->next = first->next;
  added->prev = first;
  first->next->prev = added;
  first->next = added;
  --pool->growth_budget;
  return cut(pool, added, added->first_hole, c);
}

void VLRFREE(VlrPool* pool, void* address) {
  if (!pool || !address) return;
  auto* header = reinterpret_cast<VlrBlockHeader*>(static_cast<uint8_t*>(address) - kVlrHeaderBytes);
  VlrTable* t = header->table_offset > 0 ? header->table() : nullptr;
  if (!t || !owns_table(pool, t)) {
    report("Bad Table Address in VLRFREE");
    return;
  }
  if (--header->use_count > 0) return;
  auto* begin = reinterpret_cast<uint8_t*>(header);
  const int32_t size = header->size;
  uint8_t* end = begin + size;
  VlrHoleSlot* h = t->first_hole;
  do {
    if (end <= h->start) {
      if (end == h->start) {
        h->start = begin;
        h->size += size;
      } else {
        new_hole(t, begin, size, h);
      }
      return;
    }
    if (h->start + h->size == begin) {
      h->size += size;
      VlrHoleSlot* next = h->next;
      if (next != h && next->start == end) {
        h->size += next->size;
        next->prev->next = next->next;
        next->next->prev = next->prev;
        set_slot(t, static_cast<int32_t>(next - t->slots), false);
        if (pool->rover == next) pool->rover = h;
      }
      return;
    }
    h = h->next;
  } while (h != t->first_hole);
  new_hole(t, begin, size, nullptr);
}

void init_shared_vlr_pool() {
  if (!shared_pool()) shared_pool() = vlr_create_pool(kSharedCapacity, kSharedSlots);
}

VlrPool* shared_vlr_pool() { return shared_pool(); }

void* vlr_alloc(int32_t size) {
  init_shared_vlr_pool();
  void* block = VLRALLOC(shared_pool(), size);
  if (block) std::memset(block, 0, static_cast<size_t>(round_up(size, kVlrAlignment)));
  return block;
}

void vlr_free(void* address) {
  if (!address) return;
  if (!shared_pool()) {
    // Nothing can have come from a pool that does not exist.
    report("Bad Table Address in VLRFREE");
    return;
  }
  VLRFREE(shared_pool(), address);
}
