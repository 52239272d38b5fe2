// A session kept in a script library file reads and writes one item as a byte stream: the item
// is a chain of 64 KB blocks, of which the session holds one at a time in a buffer, following
// the chain through the directory's links as it reads past a block and taking new blocks and
// links as it writes past the last one. The item's length lives in its directory row.
#pragma once

#include <cstdint>
#include <string>

#include "scripts/script_library_file.h"
#include "scripts/session_script.h"

// The session's two zeroed 64 KB buffers and its two write blocks; false, with nothing kept,
// when memory is short.
bool prepare_library_session_buffers(ScriptSession* session, ScriptLibrary* library);
// A new item for a writing session, with its first block; the session gets no item (row -1)
// when the directory is full or no block or link is free.
void create_script_library_item(ScriptLibrary* library, ScriptSession* session);
// Positions the session at the start of an existing item; false for a row that is not one.
bool open_script_library_item(ScriptLibrary* library, ScriptSession* session, int16_t row, std::string* name);
// Makes session read the item that writer is writing, from where the writer stands.
void attach_live_reader(ScriptSession* session, ScriptSession* writer);
// n bytes delivered (copied to out unless it is null); false at the item's end, or for a live
// reader when the bytes have not been written yet.
bool library_session_read(ScriptSession* session, void* out, int32_t n);
void library_session_write(ScriptSession* session, const void* data, int32_t n);
bool library_session_seek(ScriptSession* session, int32_t position);
int32_t library_session_position(const ScriptSession* session);
// Makes the position the item's length and gives back the blocks after it.
void library_session_truncate(ScriptSession* session);
// Writes a changed buffer to its block.
void library_session_flush(ScriptSession* session);
// Drops the buffers and the session's hold on its library.
void release_library_session(ScriptSession* session);
