// Memory: relocatable handles reached through master pointers, and fixed blocks.
//
// A handle's block moves whenever it grows while unlocked (always, so that code keeping a
// dereferenced pointer across a resize fails at once instead of rarely). A locked block never
// moves: it grows only within the room it already has, and a resize beyond that fails with
// kTbxMemFullErr and leaves the block as it was. Every call records its result for
// tbx_last_memory_result. Handles and blocks come from the core heap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tbx_basics.h"

// Handle state bits.
constexpr int8_t kTbxHandleLocked = static_cast<int8_t>(0x80);
constexpr int8_t kTbxHandlePurgeable = 0x40;
constexpr int8_t kTbxHandleResource = 0x20;

TbxHandle tbx_alloc_handle(int32_t byte_count);
TbxHandle tbx_alloc_handle_clear(int32_t byte_count);
// Resources still in a resource map are released through the resource calls instead.
void tbx_free_handle(TbxHandle handle);
int32_t tbx_get_handle_size(TbxHandle handle);
// Keeps the contents up to the smaller size; new bytes are zero.
void tbx_set_handle_size(TbxHandle handle, int32_t byte_count);
// Replaces *handle by a new handle holding a copy of its block.
TbxResult tbx_duplicate_handle(TbxHandle* handle);
void tbx_lock_handle(TbxHandle handle);
void tbx_unlock_handle(TbxHandle handle);
int8_t tbx_get_handle_state(TbxHandle handle);
int8_t tbx_handle_state(TbxHandle handle);
void tbx_set_handle_state(TbxHandle handle, int8_t state);
TbxResult tbx_last_memory_result();
TbxResult tbx_append_to_handle(TbxHandle handle, const void* data, int32_t byte_count);
TbxResult tbx_ptr_to_handle(const void* data, TbxHandle* out, int32_t byte_count);
// Replaces the first occurrence of pattern in the handle's bytes by replacement (both
// length-prefixed): 1 when one was replaced, 0 when none is left, a negative result on
// failure (the handle then stays as it was).
int32_t tbx_replace_in_handle(TbxHandle handle, const unsigned char* pattern,
                              const unsigned char* replacement);
// True when the handle is a live handle of this layer.
bool tbx_is_handle(TbxHandle handle);
// Pre-allocates a batch of master pointers.
void tbx_more_master_pointers();

TbxPtr tbx_alloc_block(int32_t byte_count);
TbxPtr tbx_alloc_block_clear(int32_t byte_count);
void tbx_free_block(void* block);
// The blocks may overlap.
void tbx_copy_memory(const void* source, void* destination, int32_t byte_count);
// Free memory in bytes (what the system could still give; capped at 2^31 - 1).
int32_t tbx_free_memory();
void tbx_init_heap();
