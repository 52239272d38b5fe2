// The pool of variable-length records: many small blocks carved from a few large tables, each
// table one block of the Toolbox layer holding its header, a bitmap of hole slots, the slots
// and a data area. Free space in a table is a ring of holes sorted by address; a block is cut
// from the low end of a hole and flows back into its neighbours when freed. Destroying a pool
// frees every block in it at once. Interface thread only.
#pragma once

#include <cstdint>

struct VlrTable;

struct VlrHoleSlot {
  VlrHoleSlot* next;
  VlrHoleSlot* prev;
  int32_t size;  // bytes
  uint8_t* start;
};

struct VlrTable {
  VlrTable* next;
  VlrTable* prev;
  VlrHoleSlot* first_hole;  // the lowest address; the ring has no sentinel
  VlrHoleSlot* slots;
  uint8_t* bitmap;  // bit i of byte i / 8: slot i in use
  struct VlrPool* owner;
  void* block;
  uint8_t* data;
};

struct VlrPool {
  int32_t capacity;  // bytes in the data area of each table
  int32_t hole_slots;
  VlrTable* current;
  VlrHoleSlot* rover;
  VlrTable* first_table;
  int32_t growth_budget;  // tables that may still be added
};

// Every block handed out starts with this header; the caller gets the address behind it. The
// table is kept as its distance below the header, so that the header stays three 32-bit words
// on machines of any pointer size (a table's block is far below 2 GB).
//
// The records kept in the pool hold pointers and doubles, so every block, and the address behind
// its header, is aligned to them: the header takes kVlrHeaderBytes (its three words padded) and
// every block size is a multiple of kVlrAlignment. Words of 4 bytes would leave every other
// record misaligned on a 64-bit machine.
constexpr int32_t kVlrAlignment = 8;
static_assert(alignof(void*) <= kVlrAlignment && alignof(double) <= kVlrAlignment &&
              alignof(int64_t) <= kVlrAlignment);
struct VlrBlockHeader {
  int32_t use_count;
  int32_t size;  // bytes, header included; a multiple of 4
  int32_t table_offset;

  VlrTable* table() { return reinterpret_cast<VlrTable*>(reinterpret_cast<uint8_t*>(this) - table_offset); }
  void set_table(VlrTable* t) {
    table_offset = static_cast<int32_t>(reinterpret_cast<uint8_t*>(this) - reinterpret_cast<uint8_t*>(t));
  }
};
static_assert(sizeof(VlrBlockHeader) == 12);
constexpr int32_t kVlrHeaderBytes =
    (static_cast<int32_t>(sizeof(VlrBlockHeader)) + kVlrAlignment - 1) / kVlrAlignment * kVlrAlignment;

// Null when the tile engine cannot make room or the block cannot be had.
VlrPool* vlr_create_pool(int32_t capacity, int32_t slots);
void vlr_destroy_pool(VlrPool* pool);
// At least size bytes, aligned to kVlrAlignment; null for a negative size, a block that would not fit an empty table
// ("Corrupt hole size in VLRALLOC") or no memory.
void* VLRALLOC(VlrPool* pool, int32_t size);
// Gives a block back once its use count reaches 0; a block of another pool is refused ("Bad
// Table Address in VLRFREE").
void VLRFREE(VlrPool* pool, void* address);

// The pool that the mosaic, its tile outlines and their rasterising share for the whole run:
// made at start-up once the tile engine can make room for it, left empty when it could not be.
void init_shared_vlr_pool();
VlrPool* shared_vlr_pool();
// A zero-filled block of the shared pool. When start-up could not make the pool, making it is
// tried again here, since the memory may have been freed since; null when that fails too.
void* vlr_alloc(int32_t size);
// VLRFREE on the shared pool.
void vlr_free(void* address);
