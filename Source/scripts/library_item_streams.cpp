/*
 * Reads and writes a library item as one run of bytes, although it is stored in fixed-size blocks
 * joined by a chain of links. A session keeps one block of the chain in a buffer and moves along
 * the chain when a read or write passes the block's end. item_position, cursor, room_left and
 * bytes_left describe the same place in different terms and have to change together. Buffers have
 * to be prepared before an item is opened or written. A live reader can follow a session that is
 * still writing, taking its newest bytes from memory.
 */
#include "scripts/library_item_streams.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "Tiles/tile_manager.h"
#include "app/dialogs/alerts.h"
#include "rip.h"
#include "scripts/script_library.h"
#include "tbx_refcon.h"
#include "tbx_text.h"

namespace {

constexpr int32_t kBlock = kLibraryBlockBytes;
constexpr uint32_t kSessionBufferMemory = 131072;
constexpr int32_t kZeroFillPiece = 256;
constexpr int32_t kLiveCopyPiece = 32000;

std::vector<uint8_t>& buffer_of(ScriptSession* s) { return s->buffer_b_in_use ? s->buffer_b : s->buffer_a; }

ScriptLibraryEntry* row_of(ScriptSession* s) { return s->library ? library_entry(s->library, s->item_index) : nullptr; }

// Readable bytes from the cursor: the item's length less the position, inside the block.
int32_t readable_in_block(const ScriptLibraryEntry* e, int32_t position, int32_t cursor) {
  // In a block of at least 1000 bytes, length 1000 with position and cursor at 900 gives 100; a
  // position past the length gives 0, not a negative count.
  return std::clamp<int32_t>(e->length - position, 0, kBlock - cursor);
}

bool load_block(ScriptSession* s, uint16_t block) {
  if (!library_block_valid(s->library, block)) return false;
  return read_library_block(s->library, block, buffer_of(s).data());
}

// A writing session that cannot go on (no block or link left) keeps what it wrote.
void stop_writing(ScriptSession* s) { s->flags |= kSessionStopped | kSessionOutOfMemory; }

// The recording made from start-up hands its full buffers to the file through the spare
// parameter block and fills the other buffer meanwhile; every other session writes in place.
void write_full_buffer(ScriptSession* s) {
  if (!(s->flags & kSessionBackground)) {
    TbxFileParamBlock pb = s->library->file_block;
    write_library_block(s->library, &pb, s->block, buffer_of(s).data());
    return;
  }
  if (s->write_block.result != 0) {
    const std::string text = "error from write_session_data_async: " + std::to_string(s->write_block.result);
    unsigned char message[256] = {};
    tbx_cstr_to_pstr(text.c_str(), message);
    tbx_debug_message(message);
    // A block left out would leave a hole in the recording: it ends here instead.
    stop_writing(s);
    return;
  }
  // Taken before the flag flips, because buffer_of names the other buffer afterwards while this
  // one still has to be written.
  std::vector<uint8_t>& filled = buffer_of(s);
  std::swap(s->write_block, s->spare_block);
  s->buffer_b_in_use = s->buffer_b_in_use ? 0 : 1;
  write_library_block(s->library, &s->spare_block, s->block, filled.data());
}

// Appends a new block and link to the item's chain; false when none is free.
bool extend_chain(ScriptSession* s, ScriptLibraryEntry* e) {
  ScriptLibrary* l = s->library;
  const uint16_t block = take_free_library_block(l);
  if (block == 0) return false;
  const uint16_t offset = take_free_library_link(l);
  // An offset of 0 means no link is free; the block just taken then goes back, since no chain
  // would hold it.
  if (offset == 0) {
    release_library_block(l, block);
    return false;
  }
  ScriptLibraryLink* link = library_link_at(l, offset);
  link->next = 0;
  link->block = block;
  // An empty chain starts with this link; otherwise the old last link has to point to it before
  // last_link moves on.
  if (e->first_link == 0) {
    e->first_link = offset;
  } else if (ScriptLibraryLink* last = library_link_at(l, e->last_link)) {
    last->next = offset;
  }
  e->last_link = offset;
  l->directory_changed = 1;
  // chain_index, cursor and room_left are left to the caller, because a new item starts at chain
  // index 0 while a growing one counts up.
  s->link = offset;
  s->next_link = 0;
  s->block = block;
  return true;
}

// Copies bytes written into the block that the live reader holds into its buffer as well.
void mirror_to_live_reader(ScriptSession* s, const uint8_t* data, int32_t n) {
  ScriptSession* r = s->live_reader;
  // Bytes are copied only while both sessions are on the same block; a reader further back gets
  // them later through read_next_block.
  if (!r || r->block != s->block || r->chain_index != s->chain_index) return;
  std::memcpy(buffer_of(r).data() + s->cursor, data, static_cast<size_t>(n));
  r->bytes_left += n;
}

void put(ScriptSession* s, ScriptLibraryEntry* e, const uint8_t* data, int32_t n) {
  // Mirroring comes first because it uses the cursor as it stood before this write.
  mirror_to_live_reader(s, data, n);
  std::memcpy(buffer_of(s).data() + s->cursor, data, static_cast<size_t>(n));
  s->cursor += n;
  s->item_position += n;
  s->room_left -= n;
  // Overwriting uses up existing bytes: with 10 left in the block, writing 4 leaves 6 and writing
  // 15 leaves 0.
  s->bytes_left = std::max(0, s->bytes_left - n);
  s->flags |= kSessionBufferChanged;
  s->flags &= static_cast<uint16_t>(~kSessionFirstChunkPending);
  // The row's length follows the writer at once, so that a reader never sees bytes beyond it.
  if (s->item_position > e->length) {
    e->length = s->item_position;
    s->library->directory_changed = 1;
    s->bytes_left = 0;
  }
}

// Moves a reader on to the block after the loaded one (steps of the chain walk); false at the
// chain's end.
bool read_next_block(ScriptSession* s, ScriptLibraryEntry* e) {
  if (ScriptSession* w = s->live_writer) {
    // The reader's buffer may copy a block the writer is still changing; with the flag cleared,
    // the flush below does not write that copy over it.
    s->flags &= static_cast<uint16_t>(~kSessionBufferChanged);
    ScriptLibraryLink* here = library_link_at(s->library, s->link);
    if (!here || here->next == 0) return false;
    ScriptLibraryLink* next = library_link_at(s->library, here->next);
    if (!next) return false;
    if (next->block == w->block) {
      // The writer still holds this block: its bytes so far come from its buffer.
      const std::vector<uint8_t>& from = buffer_of(w);
      std::vector<uint8_t>& to = buffer_of(s);
      for (int32_t at = 0; at < w->cursor; at += kLiveCopyPiece)
        std::memcpy(to.data() + at, from.data() + at, static_cast<size_t>(std::min(kLiveCopyPiece, w->cursor - at)));
      s->bytes_left = w->cursor;
      s->cursor = 0;
      s->room_left = kBlock;
      s->chain_index = w->chain_index;
      s->block = w->block;
      s->link = w->link;
      s->next_link = w->next_link;
      s->flags |= kSessionLastChunkLoaded;
      return true;
    }
    // The writer may have added a link after the reader loaded what was then the last block, so
    // the link is read again and the last-block mark dropped.
    s->next_link = here->next;
    s->flags &= static_cast<uint16_t>(~kSessionLastChunkLoaded);
  }
  if ((s->flags & kSessionLastChunkLoaded) || s->next_link == 0) return false;
  // No chain is longer than the link table: a damaged chain that loops ends here.
  if (s->chain_index + 1 >= s->library->header.link_capacity) return false;
  ScriptLibraryLink* link = library_link_at(s->library, s->next_link);
  if (!link) return false;
  if (s->flags & kSessionBufferChanged) library_session_flush(s);
  const uint16_t old_block = s->block;
  s->link = s->next_link;
  s->next_link = link->next;
  ++s->chain_index;
  if (!load_block(s, link->block)) {
    s->block = old_block;
    s->flags |= kSessionLastChunkLoaded;
    return false;
  }
  s->block = link->block;
  s->cursor = 0;
  s->room_left = kBlock;
  // A reader never goes past the item's length, whatever the chain says.
  if (s->next_link == 0) s->flags |= kSessionLastChunkLoaded;
  s->bytes_left = readable_in_block(e, s->item_position, 0);
  return true;
}

}  // namespace

bool prepare_library_session_buffers(ScriptSession* session, ScriptLibrary* library) {
  if (!session || !library) return false;
  RIP_instance().GetTileManager().memory_prep(kSessionBufferMemory);
  try {
    session->buffer_a.assign(kBlock, 0);
    session->buffer_b.assign(kBlock, 0);
  } catch (const std::bad_alloc&) {
    session->buffer_a = {};
    session->buffer_b = {};
    return false;
  }
  session->buffer_b_in_use = 0;
  session->flags |= kSessionBufferCurrent;
  session->write_block = library->file_block;
  session->spare_block = library->file_block;
  // Cleared so that write_full_buffer does not take an old result for a failed write.
  session->write_block.result = session->spare_block.result = 0;
  return true;
}

// Starts an empty item in a free row and gives it one block. Nothing is returned: an item_index of
// -1 tells the caller that no row, block or link could be had.
void create_script_library_item(ScriptLibrary* library, ScriptSession* session) {
  if (!library || !session) return;
  session->item_index = -1;
  ScriptLibraryHeader& h = library->header;
  int16_t row = -1;
  // Free rows are reused before the table grows: with created values 5, 0, 9 the new item takes
  // row 1 and entry_count stays 3.
  for (int16_t r = 0; r < h.entry_count && row < 0; ++r)
    if (library->entries[static_cast<size_t>(r)].created == 0) row = r;
  if (row < 0) {
    if (h.entry_count >= h.entry_capacity) {
      show_script_message(kScriptLibraryBadRow);
      return;
    }
    row = h.entry_count++;
  }
  ScriptLibraryEntry& e = library->entries[static_cast<size_t>(row)];
  e = ScriptLibraryEntry{};
  e.format = 1;
  tbx_get_date_time(&e.created);
  if (e.created == 0) e.created = 1;  // 0 would mark the row free
  e.item_flags |= kItemBeingRecorded;
  library->directory_changed = 1;
  ++library->use_count;
  session->library = library;
  session->item_index = row;
  if (!extend_chain(session, &e)) {
    // No block or link: the row goes again and the session has no item.
    delete_script_library_entry(library, row);
    // The library stays attached with its use counted, so release_library_session still takes that
    // count back.
    session->item_index = -1;
    return;
  }
  session->chain_index = 0;
  session->item_position = 0;
  session->cursor = 0;
  session->bytes_left = 0;
  session->room_left = kBlock;
  session->flags |= kSessionLastChunkLoaded | kSessionBufferCurrent;
}

bool open_script_library_item(ScriptLibrary* library, ScriptSession* session, int16_t row, std::string* name) {
  if (!library || !session) return false;
  ScriptLibraryEntry* e = library_entry(library, row);
  if (!e || e->created == 0) return false;
  session->item_index = row;
  session->library = library;
  // Counted before the steps that can fail: a false return after this leaves the library attached,
  // and release_library_session takes the count back.
  ++library->use_count;
  if (name) script_library_item_name(library, row, name);
  ScriptLibraryLink* first = library_link_at(library, e->first_link);
  if (!first) return false;
  session->link = e->first_link;
  session->next_link = first->next;
  if (!load_block(session, first->block)) return false;
  session->block = first->block;
  session->cursor = 0;
  session->chain_index = 0;
  session->room_left = kBlock;
  session->item_position = 0;
  session->flags |= kSessionBufferCurrent;
  if (session->next_link == 0) session->flags |= kSessionLastChunkLoaded;
  session->bytes_left = readable_in_block(e, 0, 0);
  return true;
}

// Puts the reader at the writer's position with nothing to read yet; bytes written from then on
// reach it through put. Attaching the same reader again only moves it there, without counting the
// library twice.
void attach_live_reader(ScriptSession* session, ScriptSession* writer) {
  if (!session || !writer || !writer->library) return;
  if (writer->live_reader != session) {
    // A writer has one live reader, so the former one loses its link to the writer but keeps its
    // own use of the library.
    if (writer->live_reader) writer->live_reader->live_writer = nullptr;
    writer->live_reader = session;
    session->live_writer = writer;
    session->item_index = writer->item_index;
    session->library = writer->library;
    ++session->library->use_count;
  }
  session->link = writer->link;
  session->next_link = writer->next_link;
  session->chain_index = writer->chain_index;
  session->block = writer->block;
  session->item_position = writer->item_position;
  session->cursor = writer->item_position % kBlock;
  session->bytes_left = 0;
  session->room_left = kBlock - session->cursor;
  session->flags |= kSessionLastChunkLoaded | kSessionBufferCurrent;
}

// Copies n bytes, crossing blocks as needed; with a null out it skips them. A false return part
// way leaves the position after the bytes already taken.
bool library_session_read(ScriptSession* session, void* out, int32_t n) {
  if (!session || !session->library || n < 0) return false;
  ScriptLibraryEntry* e = row_of(session);
  if (!e) return false;
  // A live reader waits until the writer has all of the bytes, so that none is taken halfway.
  if (session->live_writer && session->live_writer->item_position < session->item_position + n) return false;
  auto* o = static_cast<uint8_t*>(out);
  int32_t remaining = n;
  while (remaining > 0) {
    if (session->bytes_left <= 0 && !read_next_block(session, e)) return false;
    const int32_t take = std::min(session->bytes_left, remaining);
    if (take <= 0) return false;
    if (o) {
      std::memcpy(o, buffer_of(session).data() + session->cursor, static_cast<size_t>(take));
      o += take;
    }
    session->cursor += take;
    session->item_position += take;
    session->bytes_left -= take;
    session->room_left -= take;
    remaining -= take;
  }
  return true;
}

// Writes at the session's position, over existing bytes or past the end. Nothing is returned:
// kSessionStopped in the flags tells that no block or link was left or that a block could not be
// written or loaded.
void library_session_write(ScriptSession* session, const void* data, int32_t n) {
  if (!session || !session->library || n <= 0) return;
  if (!(session->flags & kSessionOpen)) {
    show_script_message(kScriptLibraryNotWritable);
    return;
  }
  if (session->flags & kSessionStopped) return;
  ScriptLibraryEntry* e = row_of(session);
  if (!e) return;
  const auto* in = static_cast<const uint8_t*>(data);
  // A write that just fills the block does not enter the loop, so the full buffer waits and a new
  // block is taken only when more bytes come. With room for 10, a write of 25 puts 10, moves on
  // and has 15 left to put.
  while (n > session->room_left) {
    const int32_t fits = session->room_left;
    put(session, e, in, fits);
    in += fits;
    n -= fits;
    write_full_buffer(session);
    session->flags &= static_cast<uint16_t>(~kSessionBufferChanged);
    write_script_library_directory(session->library);
    if (session->flags & kSessionStopped) return;
    ScriptLibraryLink* here = library_link_at(session->library, session->link);
    const uint16_t next_offset = here ? here->next : 0;
    if (next_offset != 0) {
      ScriptLibraryLink* next = library_link_at(session->library, next_offset);
      // The next block already belongs to the item, and it is loaded because this write may
      // replace only part of it.
      if (!next || !load_block(session, next->block)) {
        stop_writing(session);
        return;
      }
      session->link = next_offset;
      session->next_link = next->next;
      session->block = next->block;
    } else {
      if (!extend_chain(session, e)) {
        stop_writing(session);
        return;
      }
      // The buffer still holds bytes of an earlier block, which would otherwise be stored after
      // the item's end.
      std::fill(buffer_of(session).begin(), buffer_of(session).end(), 0);
    }
    ++session->chain_index;
    session->cursor = 0;
    session->room_left = kBlock;
    if (session->next_link != 0) {
      session->bytes_left = kBlock;
      session->flags &= static_cast<uint16_t>(~kSessionLastChunkLoaded);
    } else {
      session->flags |= kSessionLastChunkLoaded;
      session->bytes_left = readable_in_block(e, session->item_position, 0);
    }
  }
  put(session, e, in, n);
}

bool library_session_seek(ScriptSession* session, int32_t position) {
  if (!session || !session->library || position < 0) return false;
  ScriptLibraryEntry* e = row_of(session);
  if (!e) return false;
  if (position > e->length) {
    if (!(session->flags & kSessionOpen)) {
      show_script_message(kScriptLibrarySeekPastEnd);
      return false;
    }
    if (!library_session_seek(session, e->length)) return false;
    static const uint8_t zeros[kZeroFillPiece] = {};
    // A gap of 600 bytes is written as 256, 256 and 88; a session that stops on the way ends the
    // loop and gives false.
    while (session->item_position < position && !(session->flags & kSessionStopped))
      library_session_write(session, zeros, std::min(kZeroFillPiece, position - session->item_position));
    return session->item_position == position;
  }
  int32_t chain = position / kBlock;
  int32_t offset = position % kBlock;
  // At the end of a full last block there is no next block to load, so the place is expressed as
  // that block's end: with length and position both 2 * kBlock, chain 2 offset 0 becomes chain 1
  // offset kBlock. The next write then finds no room and extends the chain.
  if (position == e->length && position != 0 && offset == 0) {
    --chain;
    offset = kBlock;
  }
  // Within the block already loaded, only the counters below change.
  if (chain != session->chain_index || !(session->flags & kSessionBufferCurrent)) {
    if (session->flags & kSessionBufferChanged) library_session_flush(session);
    uint16_t at = e->first_link;
    ScriptLibraryLink* link = library_link_at(session->library, at);
    for (int32_t step = 0; link && step < chain; ++step) {
      at = link->next;
      link = at ? library_link_at(session->library, at) : nullptr;
    }
    if (!link || !load_block(session, link->block)) return false;
    session->chain_index = static_cast<int16_t>(chain);
    session->link = at;
    session->next_link = link->next;
    session->block = link->block;
    session->flags |= kSessionBufferCurrent;
    if (session->next_link == 0)
      session->flags |= kSessionLastChunkLoaded;
    else
      session->flags &= static_cast<uint16_t>(~kSessionLastChunkLoaded);
  }
  session->room_left = kBlock - offset;
  session->bytes_left = std::clamp(e->length - position, 0, kBlock - offset);
  session->item_position = position;
  session->cursor = offset;
  return true;
}

int32_t library_session_position(const ScriptSession* session) { return session ? session->item_position : 0; }

void library_session_truncate(ScriptSession* session) {
  if (!session || !session->library) return;
  ScriptLibraryEntry* e = row_of(session);
  if (!e || e->length == session->item_position) return;
  e->length = session->item_position;
  session->library->directory_changed = 1;
  // Positioning at the new length loads the block that holds its last byte.
  const int32_t length = e->length;
  // After a cut at 2 * kBlock the session may stand at the start of chain block 2; the seek moves
  // it to the end of block 1, so that block 2 is released with the rest.
  if (!library_session_seek(session, length)) return;
  ScriptLibrary* l = session->library;
  ScriptLibraryLink* here = library_link_at(l, session->link);
  if (here && here->next != 0) {
    e->last_link = session->link;
    uint16_t at = here->next;
    here->next = 0;
    // The count limits the walk to the size of the link table, so a chain that loops still ends.
    for (size_t guard = 0; at != 0 && guard < l->links.size(); ++guard) {
      ScriptLibraryLink* link = library_link_at(l, at);
      if (!link) break;
      const uint16_t next = link->next;
      release_library_block(l, link->block);
      release_library_link(l, at);
      at = next;
    }
  }
  session->next_link = 0;
  session->bytes_left = 0;
  session->flags |= kSessionLastChunkLoaded;
  write_script_library_directory(l);
}

// Writes the current block in place, also for a background session, and does not switch buffers,
// so the session can go on with the same block.
void library_session_flush(ScriptSession* session) {
  if (!session || !session->library || !(session->flags & kSessionBufferChanged)) return;
  TbxFileParamBlock pb = session->library->file_block;
  write_library_block(session->library, &pb, session->block, buffer_of(session).data());
  session->flags &= static_cast<uint16_t>(~kSessionBufferChanged);
}

// Detaches the session from its library and its live partner. Changed bytes are not written here,
// so they have to be flushed before this call.
void release_library_session(ScriptSession* session) {
  if (!session) return;
  if (session->live_writer) session->live_writer->live_reader = nullptr;
  if (session->live_reader) session->live_reader->live_writer = nullptr;
  session->live_writer = session->live_reader = nullptr;
  session->buffer_a = {};
  session->buffer_b = {};
  ScriptLibrary* library = session->library;
  session->library = nullptr;
  if (library && library->use_count > 0) --library->use_count;
  release_script_library_item(library);
  session->flags &= static_cast<uint16_t>(~kSessionBufferCurrent);
}
