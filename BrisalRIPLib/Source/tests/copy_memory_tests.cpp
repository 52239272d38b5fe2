#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Tiles/copy_memory.h"

namespace {

// Sizes no other test's copies take, so that no chunk of theirs is shared.
constexpr size_t kCopyBytes = 100000;
constexpr size_t kChunk = size_t{2} << 20;

struct Block {
  unsigned char* at;
  size_t bytes;
};

// Each block filled with its own byte: one that overlapped another would lose it.
void fill(const std::vector<Block>& blocks) {
  for (size_t i = 0; i < blocks.size(); ++i) std::memset(blocks[i].at, static_cast<int>(i % 251), blocks[i].bytes);
}
bool intact(const std::vector<Block>& blocks) {
  for (size_t i = 0; i < blocks.size(); ++i)
    if (std::any_of(blocks[i].at, blocks[i].at + blocks[i].bytes,
                    [&](unsigned char v) { return v != static_cast<unsigned char>(i % 251); }))
      return false;
  return true;
}
void give_back(std::vector<Block>& blocks) {
  for (const Block& b : blocks) give_back_copy_memory(b.at, b.bytes);
  blocks.clear();
}

TEST(CopyMemory, BlocksOfASizeShareChunksWithoutOverlapAndTheChunksGoWithTheirLastBlock) {
  const CopyMemoryUse before = copy_memory_use();
  std::vector<Block> blocks;
  // More than two chunks hold, of two sizes that round to the same block.
  for (int i = 0; i < 50; ++i) {
    const size_t bytes = i % 3 ? kCopyBytes : kCopyBytes - 1000;
    auto* at = static_cast<unsigned char*>(take_copy_memory(bytes));
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(at) % 64, 0u);
    blocks.push_back({at, bytes});
  }
  fill(blocks);
  EXPECT_TRUE(intact(blocks));
  // 100 KiB blocks: 20 to a chunk.
  EXPECT_EQ(copy_memory_use().chunks - before.chunks, 3);
  EXPECT_EQ(copy_memory_use().blocks - before.blocks, 50);
  // A block given back serves the next of its size.
  unsigned char* freed = blocks[40].at;
  give_back_copy_memory(freed, blocks[40].bytes);
  blocks.erase(blocks.begin() + 40);
  auto* again = static_cast<unsigned char*>(take_copy_memory(kCopyBytes));
  EXPECT_EQ(again, freed);
  blocks.push_back({again, kCopyBytes});
  fill(blocks);
  EXPECT_TRUE(intact(blocks));
  give_back(blocks);
  EXPECT_EQ(copy_memory_use().chunks, before.chunks);
  EXPECT_EQ(copy_memory_use().blocks, before.blocks);
}

TEST(CopyMemory, SizesOfOtherBlocksKeepChunksApart) {
  const CopyMemoryUse before = copy_memory_use();
  std::vector<Block> blocks;
  for (size_t bytes : {kCopyBytes, size_t{200000}, size_t{1000}, kCopyBytes, size_t{200000}}) {
    auto* at = static_cast<unsigned char*>(take_copy_memory(bytes));
    ASSERT_NE(at, nullptr);
    blocks.push_back({at, bytes});
  }
  EXPECT_EQ(copy_memory_use().chunks - before.chunks, 3);
  fill(blocks);
  EXPECT_TRUE(intact(blocks));
  give_back(blocks);
  EXPECT_EQ(copy_memory_use().chunks, before.chunks);
}

TEST(CopyMemory, NothingForNoBytesAndALargerBlockFromTheHeap) {
  const CopyMemoryUse before = copy_memory_use();
  EXPECT_EQ(take_copy_memory(0), nullptr);
  give_back_copy_memory(nullptr, kCopyBytes);
  std::vector<Block> blocks;
  auto* large = static_cast<unsigned char*>(take_copy_memory(kChunk + 64));
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(large) % 64, 0u);
  blocks.push_back({large, kChunk + 64});
  fill(blocks);
  EXPECT_TRUE(intact(blocks));
  EXPECT_EQ(copy_memory_use().chunks, before.chunks);
  give_back(blocks);
  EXPECT_EQ(copy_memory_use().blocks, before.blocks);
}

}  // namespace

// Documents held in statics give their tiles' copies back while the program exits, after statics
// made later than theirs are gone: the copies' memory must still take them.
TEST(CopyMemoryDeathTest, CopiesGivenBackWhileTheProgramExitsAreTaken) {
  EXPECT_EXIT(
      {
        struct Holder {
          std::vector<Block> blocks;
          ~Holder() {
            for (const Block& b : blocks) give_back_copy_memory(b.at, b.bytes);
            // Taken back whole: the chunks went with their last blocks.
            if (copy_memory_use().chunks != 0) std::abort();
          }
        };
        static Holder holder;
        for (int i = 0; i < 40; ++i)
          holder.blocks.push_back({static_cast<unsigned char*>(take_copy_memory(kCopyBytes + 8)), kCopyBytes + 8});
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
