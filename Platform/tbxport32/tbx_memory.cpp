/*
 * Hands out movable memory blocks through handles, where a handle is the address of a pointer that
 * is rewritten whenever its block moves. Each handle is backed by an entry taken from a free list
 * that is filled in batches, and a set of live entries decides which handles are accepted. Handle
 * operations take one mutex, look the entry up, act on it and store a result code that callers
 * read afterwards. Growing a handle may replace its block, so a pointer read through it holds only
 * until the next resize, unless the handle is locked.
 */
#include "tbx_memory.h"

#include <unistd.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "QZAlloc.h"

namespace {

// The handle is the address of `master`, the first member, so the entry is found from the
// handle without a table look-up; the live set only guards against foreign pointers.
struct Entry {
  char* master = nullptr;
  uint32_t size = 0;
  // Bytes really allocated, at least size. The bytes from size up to here are the zeroed slack.
  uint32_t capacity = 0;
  int8_t state = 0;
  bool live = false;
  Entry* next_free = nullptr;
};

constexpr size_t kBatch = 256;

struct Heap {
  std::mutex mutex;
  // Entries live in fixed arrays owned by pointer, so growing this vector never moves them.
  // Batches are kept after their handles are freed, which keeps entry addresses stable.
  std::vector<std::unique_ptr<Entry[]>> batches;
  Entry* free_list = nullptr;
  std::unordered_set<const Entry*> live;
  TbxResult last = kTbxNoErr;
};

Heap& heap() {
  static Heap h;
  return h;
}

void add_batch(Heap& h) {
  auto batch = std::make_unique<Entry[]>(kBatch);
  for (size_t i = 0; i < kBatch; ++i) {
    batch[i].next_free = h.free_list;
    h.free_list = &batch[i];
  }
  h.batches.push_back(std::move(batch));
}

// The cast pointer is only compared as an address here; callers may read the entry only after the
// live set has confirmed it.
Entry* entry_of(Heap& h, TbxHandle handle) {
  auto* e = reinterpret_cast<Entry*>(handle);
  if (!handle || !h.live.count(e)) return nullptr;
  return e;
}

// Room for growth without moving: a quarter more, at least 16 bytes.
uint32_t room_for(uint32_t size) {
  // For size 100 this gives 100 + 25 + 16 = 141, and for size 0 it gives 16, so an empty handle
  // still owns a block. The sum is 64-bit so that it cannot wrap before the cap is applied.
  uint64_t cap = uint64_t{size} + size / 4 + 16;
  return cap > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<uint32_t>(cap);
}

// The caller must already hold the mutex. Without clear, the first size bytes are left
// uninitialised.
TbxHandle new_handle(Heap& h, int32_t size, bool clear) {
  if (size < 0) {
    h.last = kTbxParamErr;
    return nullptr;
  }
  uint32_t cap = room_for(static_cast<uint32_t>(size));
  char* block = static_cast<char*>(QZmalloc(cap));
  if (!block) {
    h.last = kTbxMemFullErr;
    return nullptr;
  }
  // The slack is always zero so that a later growth shows zeros in the new bytes.
  std::memset(block + size, 0, cap - static_cast<uint32_t>(size));
  if (clear) std::memset(block, 0, static_cast<size_t>(size));
  // An entry is taken only once the block exists, so a failed allocation leaves the free list and
  // live set as they were.
  if (!h.free_list) add_batch(h);
  Entry* e = h.free_list;
  h.free_list = e->next_free;
  e->master = block;
  e->size = static_cast<uint32_t>(size);
  e->capacity = cap;
  e->state = 0;
  e->live = true;
  h.live.insert(e);
  h.last = kTbxNoErr;
  return &e->master;
}

void release_entry(Heap& h, Entry* e) {
  QZfree(e->master);
  h.live.erase(e);
  *e = Entry{};
  // Must follow the reset above, which clears next_free too.
  e->next_free = h.free_list;
  h.free_list = e;
}

}  // namespace

TbxHandle tbx_alloc_handle(int32_t byte_count) {
  Heap& h = heap();
  std::lock_guard lock(h.mutex);
  return new_handle(h, byte_count, false);
}

TbxHandle tbx_alloc_handle_clear(int32_t byte_count) {
  Heap& h = heap();
  std::lock_guard lock(h.mutex);
  return new_handle(h, byte_count, true);
}

void tbx_free_handle(TbxHandle handle) {
  Heap& h = heap();
  std::lock_guard lock(h.mutex);
  if (!handle) {
    h.last = kTbxNilHandleErr;
    return;
  }
  Entry* e = entry_of(h, handle);
  if (!e) {
    h.last = kTbxMemWZErr;
    return;
  }
  release_entry(h, e);
  h.last = kTbxNoErr;
}

int32_t tbx_get_handle_size(TbxHandle handle) {
  Heap& h = heap();
  std::lock_guard lock(h.mutex);
  Entry* e = entry_of(h, handle);
  h.last = e ? kTbxNoErr : (handle ? kTbxMemWZErr : kTbxNilHandleErr);
  // 0 also stands for an empty handle, so only the stored result tells that from a bad one.
  return e ? static_cast<int32_t>(e->size) : 0;
}

// Shrinking stays in place and keeps the capacity, growth of a locked handle stays within its
// capacity, and growth of an unlocked one takes a new block even when the old one has room.
void tbx_set_handle_size(TbxHandle handle, int32_t byte_count) {
  Heap& h = heap();
  std::lock_guard lock(h.mutex);
  Entry* e = entry_of(h, handle);
  if (!e) {
    h.last = handle ? kTbxMemWZErr : kTbxNilHandleErr;
    return;
  }
  if (byte_count < 0) {
    h.last = kTbxParamErr;
    return;
  }
  uint32_t size = static_cast<uint32_t>(byte_count);
  if (size <= e->size) {
    // Shrinking never moves; the bytes given up become zero slack again.
    std::memset(e->master + size, 0, e->size - size);
    e->size = size;
    h.last = kTbxNoErr;
    return;
  }
  // A locked block must not move. One created with 100 bytes has capacity 141, so it can grow to
  // 141, while 142 fails with kTbxMemFullErr and changes nothing. The new bytes need no clearing
  // because the slack is already zero.
  if (e->state & kTbxHandleLocked) {
    if (size > e->capacity) {
      h.last = kTbxMemFullErr;
      return;
    }
    e->size = size;
    h.last = kTbxNoErr;
    return;
  }
  // The old block is freed only after the copy, so when memory runs out the handle keeps its
  // contents and size.
  uint32_t cap = room_for(size);
  char* block = static_cast<char*>(QZmalloc(cap));
  if (!block) {
    h.last = kTbxMemFullErr;
    return;
  }
  std::memcpy(block, e->master, e->size);
  std::memset(block + e->size, 0, cap - e->size);
  QZfree(e->master);
  e->master = block;
  e->size = size;
  e->capacity = cap;
  h.last = kTbxNoErr;
}

// On success the caller's variable names the copy while the original stays live, so the caller
// needs another copy of the original handle to free it later. The copy starts with state 0, even
// if the original was locked. On failure the variable is unchanged.
TbxResult tbx_duplicate_handle(TbxHandle* handle) {
  if (!handle) return kTbxParamErr;
  Heap& h = heap();
  std::lock_guard lock(h.mutex);
  Entry* e = entry_of(h, *handle);
  if (!e) return h.last = *handle ? kTbxMemWZErr : kTbxNilHandleErr;
  // Calls the inner function because the mutex is already held and is not recursive.
  TbxHandle copy = new_handle(h, static_cast<int32_t>(e->size), false);
  if (!copy) return h.last;
  std::memcpy(*copy, e->master, e->size);
  *handle = copy;
  return h.last = kTbxNoErr;
}

static void change_state(TbxHandle handle, int8_t set, int8_t clear) {
  Heap& h = heap();
  std::lock_guard lock(h.mutex);
  Entry* e = entry_of(h, handle);
  if (!e) {
    h.last = handle ? kTbxMemWZErr : kTbxNilHandleErr;
    return;
  }
  // Clearing comes before setting, so a bit in both masks ends up set.
  e->state = static_cast<int8_t>((e->state & ~clear) | set);
  h.last = kTbxNoErr;
}

void tbx_lock_handle(TbxHandle handle) { change_state(handle, kTbxHandleLocked, 0); }
// Locks are not counted: one unlock undoes any number of locks.
void tbx_unlock_handle(TbxHandle handle) { change_state(handle, 0, kTbxHandleLocked); }
// Clearing all eight bits first makes this replace the whole state.
void tbx_set_handle_state(TbxHandle handle, int8_t state) { change_state(handle, state, static_cast<int8_t>(0xFF)); }

int8_t tbx_get_handle_state(TbxHandle handle) {
  Heap& h = heap();
  std::lock_guard lock(h.mutex);
  Entry* e = entry_of(h, handle);
  h.last = e ? kTbxNoErr : (handle ? kTbxMemWZErr : kTbxNilHandleErr);
  return e ? e->state : 0;
}

int8_t tbx_handle_state(TbxHandle handle) { return tbx_get_handle_state(handle); }

TbxResult tbx_last_memory_result() {
  Heap& h = heap();
  std::lock_guard lock(h.mutex);
  return h.last;
}

TbxResult tbx_append_to_handle(TbxHandle handle, const void* data, int32_t byte_count) {
  if (byte_count < 0 || (!data && byte_count > 0)) {
    Heap& h = heap();
    std::lock_guard lock(h.mutex);
    return h.last = kTbxParamErr;
  }
  // The size and resize calls take the mutex themselves, so it must not be held here.
  int32_t old = tbx_get_handle_size(handle);
  TbxResult r = tbx_last_memory_result();
  if (r != kTbxNoErr) return r;
  if (int64_t{old} + byte_count > 0x7FFFFFFF) {
    Heap& h = heap();
    std::lock_guard lock(h.mutex);
    return h.last = kTbxMemFullErr;
  }
  // Bytes taken from the handle's own block would move with it: copy them out first.
  std::vector<char> own;
  const char* src = static_cast<const char*>(data);
  if (byte_count > 0 && src >= *handle && src < *handle + old) {
    own.assign(src, src + byte_count);
    src = own.data();
  }
  tbx_set_handle_size(handle, old + byte_count);
  r = tbx_last_memory_result();
  if (r != kTbxNoErr) return r;
  // The handle is read again because the resize may have moved the block.
  std::memmove(*handle + old, src, static_cast<size_t>(byte_count));
  return kTbxNoErr;
}

TbxResult tbx_ptr_to_handle(const void* data, TbxHandle* out, int32_t byte_count) {
  Heap& h = heap();
  std::lock_guard lock(h.mutex);
  if (!out || byte_count < 0 || (!data && byte_count > 0)) return h.last = kTbxParamErr;
  // The result is stored even when it is null, so running out of memory clears the caller's
  // variable; bad parameters leave it alone.
  TbxHandle copy = new_handle(h, byte_count, false);
  *out = copy;
  if (!copy) return h.last;
  std::memcpy(*copy, data, static_cast<size_t>(byte_count));
  return kTbxNoErr;
}

// Replaces only the first exact byte match of a length-prefixed pattern. Returns 1 when replaced,
// 0 when not found, otherwise a result code.
int32_t tbx_replace_in_handle(TbxHandle handle, const unsigned char* pattern,
                              const unsigned char* replacement) {
  if (!pattern || pattern[0] == 0) return kTbxParamErr;
  int32_t size = tbx_get_handle_size(handle);
  if (tbx_last_memory_result() != kTbxNoErr) return tbx_last_memory_result();
  const unsigned char* empty = reinterpret_cast<const unsigned char*>("");
  if (!replacement) replacement = empty;
  int32_t plen = pattern[0], rlen = replacement[0];
  const char* base = *handle;
  const char* found = nullptr;
  for (int32_t i = 0; i + plen <= size; ++i) {
    if (std::memcmp(base + i, pattern + 1, static_cast<size_t>(plen)) == 0) {
      found = base + i;
      break;
    }
  }
  if (!found) return 0;
  int32_t at = static_cast<int32_t>(found - base);
  int32_t new_size = size - plen + rlen;
  // Saved first because growing frees the block that base points into. With "abcXYdef", pattern
  // "XY" and replacement "Q", at is 3, the tail is "def" and the new size is 8 - 2 + 1 = 7.
  std::vector<char> tail(base + at + plen, base + size);
  if (new_size > size) {
    tbx_set_handle_size(handle, new_size);
    if (tbx_last_memory_result() != kTbxNoErr) return tbx_last_memory_result();
  }
  std::memcpy(*handle + at, replacement + 1, static_cast<size_t>(rlen));
  if (!tail.empty()) std::memcpy(*handle + at + rlen, tail.data(), tail.size());
  // Growth comes before the writes to make room, but shrinking comes after them, since it zeroes
  // the bytes given up.
  if (new_size < size) tbx_set_handle_size(handle, new_size);
  return 1;
}

bool tbx_is_handle(TbxHandle handle) {
  Heap& h = heap();
  std::lock_guard lock(h.mutex);
  return entry_of(h, handle) != nullptr;
}

// Optional preparation: new_handle adds a batch itself when the free list is empty.
void tbx_more_master_pointers() {
  Heap& h = heap();
  std::lock_guard lock(h.mutex);
  add_batch(h);
  h.last = kTbxNoErr;
}

// These plain blocks have no entry, so they are released with tbx_free_block and are unknown to
// the handle functions.
TbxPtr tbx_alloc_block(int32_t byte_count) {
  Heap& h = heap();
  std::lock_guard lock(h.mutex);
  if (byte_count < 0) {
    h.last = kTbxParamErr;
    return nullptr;
  }
  auto* p = static_cast<TbxPtr>(QZmalloc(static_cast<size_t>(byte_count)));
  h.last = p ? kTbxNoErr : kTbxMemFullErr;
  return p;
}

TbxPtr tbx_alloc_block_clear(int32_t byte_count) {
  TbxPtr p = tbx_alloc_block(byte_count);
  if (p) std::memset(p, 0, static_cast<size_t>(byte_count));
  return p;
}

void tbx_free_block(void* block) { QZfree(block); }

void tbx_copy_memory(const void* source, void* destination, int32_t byte_count) {
  if (byte_count > 0 && source && destination) std::memmove(destination, source, static_cast<size_t>(byte_count));
}

int32_t tbx_free_memory() {
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long page = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return 0x7FFFFFFF;  // unknown: do not refuse to start
  unsigned long long bytes = static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(page);
  // Limited to the largest int32_t, so larger amounts of available memory all read the same.
  return bytes > 0x7FFFFFFFULL ? 0x7FFFFFFF : static_cast<int32_t>(bytes);
}

void tbx_init_heap() { tbx_more_master_pointers(); }
