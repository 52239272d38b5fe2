// "AI Block Suite": sized memory blocks and relocatable handles for plug-ins. Large requests
// first ask the tile engine to page tiles out, so plug-in memory comes out of the image budget.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

// Requests above this size always ask the tile engine for room first.
constexpr int32_t kLargeBlockRequest = 0x2000;

struct BlockSuite {
  int32_t (*kmwAllocateBlock)(int32_t size, void** block);
  int32_t (*kmwDisposeBlock)(void* block);
  int32_t (*kmwReallocateBlock)(void* block, int32_t size, void** out);
  int32_t (*kmwGetBlockSize)(void* block, int32_t* size);
  int32_t (*no_operation)();
  int32_t (*kmwGetBlockUsage)(int32_t* first, int32_t* second);
  int32_t (*kmwNewHandle)(int32_t size, TbxHandle* handle);
  int32_t (*kmwDisposeHandle)(TbxHandle handle);
  int32_t (*kmwPrepareMemory)(int32_t size);
};

void fill_block_suite(BlockSuite& suite);

int32_t kmwAllocateBlock(int32_t size, void** block);
int32_t kmwDisposeBlock(void* block);
int32_t kmwReallocateBlock(void* block, int32_t size, void** out);
int32_t kmwGetBlockSize(void* block, int32_t* size);
int32_t kmwGetBlockUsage(int32_t* first, int32_t* second);
int32_t kmwNewHandle(int32_t size, TbxHandle* handle);
int32_t kmwDisposeHandle(TbxHandle handle);
int32_t kmwPrepareMemory(int32_t size);
