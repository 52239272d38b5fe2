#include "Tiles/copy_memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>

namespace {

// A huge page: the chunks are as large and as aligned, so that each is one entry of the
// translation caches.
constexpr size_t kChunkBytes = size_t{2} << 20;
// Blocks are of whole small pages, so that the copies of one view (the edge tiles' a little
// smaller than the rest) share one size and one set of chunks.
constexpr size_t kBlockGrain = 4096;

struct Chunk {
  size_t block = 0;       // bytes a block
  int32_t blocks = 0;     // how many fit
  int32_t used = 0;       // given out now
  int32_t fresh = 0;      // blocks from here on were never given out
  void* free = nullptr;   // blocks given back, each holding the next one's address
};

struct CopyMemory {
  std::mutex lock;
  std::map<uintptr_t, Chunk> chunks;  // by their first byte
};

// Never taken down: documents held in statics give their copies back while the program exits,
// after any static made later than theirs is gone.
CopyMemory& copy_memory() {
  static CopyMemory* const memory = new CopyMemory;
  return *memory;
}

size_t block_bytes(size_t bytes) { return (bytes + kBlockGrain - 1) / kBlockGrain * kBlockGrain; }

void* new_chunk() {
  void* chunk = std::aligned_alloc(kChunkBytes, kChunkBytes);
#if defined(MADV_HUGEPAGE)
  // Only advice: without it the chunk serves on small pages.
  if (chunk) madvise(chunk, kChunkBytes, MADV_HUGEPAGE);
#endif
  return chunk;
}

void* take_from(uintptr_t base, Chunk& c) {
  void* block = nullptr;
  if (c.free) {
    block = c.free;
    c.free = *static_cast<void**>(block);
  } else {
    block = reinterpret_cast<void*>(base + static_cast<size_t>(c.fresh++) * c.block);
  }
  ++c.used;
  return block;
}

}  // namespace

void* take_copy_memory(size_t bytes) {
  if (bytes == 0) return nullptr;
  const size_t block = block_bytes(bytes);
  if (block > kChunkBytes) return std::aligned_alloc(64, bytes);
  CopyMemory& m = copy_memory();
  {
    std::lock_guard<std::mutex> hold(m.lock);
    for (auto& [base, c] : m.chunks)
      if (c.block == block && c.used < c.blocks) return take_from(base, c);
  }
  void* chunk = new_chunk();
  if (!chunk) return std::aligned_alloc(64, bytes);
  std::lock_guard<std::mutex> hold(m.lock);
  Chunk c;
  c.block = block;
  c.blocks = static_cast<int32_t>(kChunkBytes / block);
  const uintptr_t base = reinterpret_cast<uintptr_t>(chunk);
  return take_from(base, m.chunks.emplace(base, c).first->second);
}

void give_back_copy_memory(void* block, size_t bytes) {
  if (!block) return;
  CopyMemory& m = copy_memory();
  void* chunk_gone = nullptr;
  {
    std::lock_guard<std::mutex> hold(m.lock);
    const uintptr_t at = reinterpret_cast<uintptr_t>(block);
    auto it = m.chunks.upper_bound(at);
    if (it != m.chunks.begin() && at < std::prev(it)->first + kChunkBytes && block_bytes(bytes) <= kChunkBytes) {
      --it;
      Chunk& c = it->second;
      if (--c.used == 0) {
        chunk_gone = reinterpret_cast<void*>(it->first);
        m.chunks.erase(it);
      } else {
        *static_cast<void**>(block) = c.free;
        c.free = block;
      }
    } else {
      std::free(block);
      return;
    }
  }
  std::free(chunk_gone);
}

CopyMemoryUse copy_memory_use() {
  CopyMemory& m = copy_memory();
  std::lock_guard<std::mutex> hold(m.lock);
  CopyMemoryUse use;
  for (const auto& [base, c] : m.chunks) {
    ++use.chunks;
    use.blocks += c.used;
  }
  return use;
}
