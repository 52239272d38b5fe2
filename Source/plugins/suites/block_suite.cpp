/*
 * Gives plug-ins malloc blocks that carry their size in front, and relocatable handles, through a
 * table of function pointers. A block pointer handed out lies past its header, so resize, dispose
 * and size query step back to the header first and accept only pointers this suite made. The tile
 * engine is asked for room before a large block, after a first failed attempt for a small one, and
 * before each handle.
 */
#include "plugins/suites/block_suite.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "plugins/plugin_selectors.h"
#include "rip.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "Tiles/tile_manager.h"

namespace {

// The size header in front of every block the plug-in sees: the size in its first four bytes,
// padded so that the block behind it keeps malloc's alignment (plug-ins keep pointers and
// doubles in their globals).
constexpr size_t kSizeBytes = sizeof(int32_t);
// Where the strictest alignment is 16, a request of 100 bytes takes 116 from malloc, and the
// plug-in's pointer lies 16 bytes into them.
constexpr size_t kHeader = alignof(std::max_align_t);

// The tile engine may open files while it pages out; the plug-in's resource file stays current.
bool prepare(int32_t size) {
  const int16_t saved = tbx_selected_resource_file();
  // A negative size counts as 0; cast straight to unsigned it would ask for an enormous amount.
  const bool made_room = IRIP::GetTileManager().memory_prep(static_cast<uint64_t>(size < 0 ? 0 : size));
  tbx_select_resource_file(saved);
  return made_room;
}

// Also runs after a resize, since the stored size is what the next resize and the size query read.
void* hand_out(void* raw, int32_t size) {
  std::memcpy(raw, &size, kSizeBytes);
  return static_cast<char*>(raw) + kHeader;
}

void* header_of(void* block) { return static_cast<char*>(block) - kHeader; }

int32_t empty_operation() { return 0; }

}  // namespace

// Size 0 still yields a block of its own, because the header is always allocated. A request of
// exactly 0x2000 bytes counts as small.
int32_t kmwAllocateBlock(int32_t size, void** block) {
  if (!block) return kPluginErrorParameter;
  *block = nullptr;
  if (size < 0) return kPluginErrorMemory;
  const bool large = size > kLargeBlockRequest;
  if (large && !prepare(size)) return kPluginErrorMemory;
  void* raw = std::malloc(static_cast<size_t>(size) + kHeader);
  if (!raw) {
    // Room was already made before the first attempt, so a large request is not tried again.
    if (large) return kPluginErrorMemory;
    (void)prepare(size);
    raw = std::malloc(static_cast<size_t>(size) + kHeader);
    if (!raw) return kPluginErrorMemory;
  }
  *block = hand_out(raw, size);
  return 0;
}

int32_t kmwDisposeBlock(void* block) {
  if (block) std::free(header_of(block));
  return 0;
}

// A null block turns the call into a plain allocation. An unchanged size returns the same pointer
// without touching the memory.
int32_t kmwReallocateBlock(void* block, int32_t size, void** out) {
  if (!out) return kPluginErrorParameter;
  if (!block) {
    *out = nullptr;
    return kmwAllocateBlock(size, out);
  }
  *out = block;
  int32_t old_size = 0;
  std::memcpy(&old_size, header_of(block), kSizeBytes);
  if (old_size == size) return 0;
  if (size < 0) return kPluginErrorMemory;
  const bool large = size > kLargeBlockRequest;
  if (large && !prepare(size)) return kPluginErrorMemory;
  // A failed resize leaves the old block valid, and out still names it.
  void* raw = std::realloc(header_of(block), static_cast<size_t>(size) + kHeader);
  if (!raw) {
    if (large) return kPluginErrorMemory;
    (void)prepare(size);
    // The first failure left the old block intact, so its header can be passed to realloc a second
    // time.
    raw = std::realloc(header_of(block), static_cast<size_t>(size) + kHeader);
    if (!raw) return kPluginErrorMemory;
  }
  *out = hand_out(raw, size);
  return 0;
}

int32_t kmwGetBlockSize(void* block, int32_t* size) {
  if (!block || !size) return kPluginErrorParameter;
  std::memcpy(size, header_of(block), kSizeBytes);
  return 0;
}

// Answers zero for both figures; either pointer may be null.
int32_t kmwGetBlockUsage(int32_t* first, int32_t* second) {
  if (first) *first = 0;
  if (second) *second = 0;
  return 0;
}

int32_t kmwNewHandle(int32_t size, TbxHandle* handle) {
  if (!handle) return kPluginErrorParameter;
  (void)prepare(size);
  // Whether room was made is ignored here: the allocation itself decides between success and the
  // memory error.
  TbxHandle made = tbx_alloc_handle(size);
  if (!made) {
    *handle = nullptr;
    return kPluginErrorMemory;
  }
  *handle = made;
  return tbx_last_memory_result();
}

int32_t kmwDisposeHandle(TbxHandle handle) {
  if (!handle) return kPluginErrorParameter;
  tbx_free_handle(handle);
  return tbx_last_memory_result();
}

int32_t kmwPrepareMemory(int32_t size) { return prepare(size) ? 0 : kPluginErrorMemory; }

void fill_block_suite(BlockSuite& s) {
  s.kmwAllocateBlock = kmwAllocateBlock;
  s.kmwDisposeBlock = kmwDisposeBlock;
  s.kmwReallocateBlock = kmwReallocateBlock;
  s.kmwGetBlockSize = kmwGetBlockSize;
  s.no_operation = empty_operation;
  s.kmwGetBlockUsage = kmwGetBlockUsage;
  s.kmwNewHandle = kmwNewHandle;
  s.kmwDisposeHandle = kmwDisposeHandle;
  s.kmwPrepareMemory = kmwPrepareMemory;
}
