/*
 * Opens recorded scripts and reads, seeks and edits their byte streams, whether they lie in
 * resource chunks, in a library item or in memory. Reads of every conversion go through take,
 * which loads the next chunk when one runs out; seeking and overwriting share its buffer, read
 * position and flags. For chunks, chunk_number is one past the id in the buffer, and bytes changed
 * there must be stored before another chunk replaces them. open_session lists the sessions it
 * makes, and free_session deletes just the listed ones.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "app/dialogs/alerts.h"
#include "app/files/resource_file_scopes.h"
#include "scripts/library_item_streams.h"
#include "scripts/recording.h"
#include "scripts/script_library.h"
#include "scripts/script_library_file.h"
#include "scripts/session_writer_internal.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tbx_event.h"

namespace {

// The sessions that free_session may delete; one that is not listed belongs to its caller.
std::vector<ScriptSession*>& created_sessions() {
  static std::vector<ScriptSession*> created;
  return created;
}

// Loads chunk id of the session's file into its buffer (the current file is the session's).
// False when the chunk is missing; the name of a first chunk goes to name.
bool load_chunk(ScriptSession* s, int16_t id, std::string* name) {
  // The first chunk has a resource type of its own; those after it share another and are found by
  // counting the id up.
  const uint32_t type = id == s->first_chunk_id ? s->first_chunk_type : s->next_chunk_type;
  TbxHandle h = tbx_find_resource_in_current_file(type, id);
  if (!h) return false;
  tbx_load_resource_data(h);
  const int32_t size = tbx_resource_data_size(h);
  if (size < 0 || !*h) {
    tbx_release_resource_memory(h);
    return false;
  }
  if (name) {
    unsigned char pname[256] = {};
    tbx_read_resource_info(h, nullptr, nullptr, pname);
    name->assign(reinterpret_cast<const char*>(pname + 1), pname[0]);
  }
  try {
    s->bytes.assign(reinterpret_cast<const uint8_t*>(*h), reinterpret_cast<const uint8_t*>(*h) + size);
  } catch (const std::bad_alloc&) {
    tbx_release_resource_memory(h);
    return false;
  }
  tbx_release_resource_memory(h);
  s->read_position = 0;
  // One past the loaded id: it names the chunk to read next, while store_changed_chunk,
  // session_tell and session_seek take chunk_number - 1 as the loaded one.
  s->chunk_number = static_cast<int16_t>(id + 1);
  s->flags |= kSessionBufferCurrent;
  // Whether another chunk follows, asked without loading its data.
  const bool loading = tbx_resource_loading();
  tbx_set_resource_loading(0);
  TbxHandle next = tbx_find_resource_in_current_file(s->next_chunk_type, s->chunk_number);
  tbx_set_resource_loading(loading ? 1 : 0);
  if (next) {
    s->flags &= static_cast<uint16_t>(~kSessionLastChunkLoaded);
    tbx_release_resource_memory(next);
  } else {
    s->flags |= kSessionLastChunkLoaded;
  }
  return true;
}

// Puts a loaded chunk whose bytes were written over back into its resource, before the session
// lets go of it.
void store_changed_chunk(ScriptSession* s) {
  if (s->storage_kind != kSessionInChunks || !(s->flags & kSessionBufferChanged)) return;
  s->flags &= static_cast<uint16_t>(~kSessionBufferChanged);
  if (!(s->flags & kSessionBufferCurrent)) return;
  const auto id = static_cast<int16_t>(s->chunk_number - 1);
  CurrentResourceFile file(s->resource_file);
  TbxHandle h = tbx_find_resource_in_current_file(id == s->first_chunk_id ? s->first_chunk_type : s->next_chunk_type, id);
  if (!h) return;
  tbx_load_resource_data(h);
  const auto size = static_cast<int32_t>(s->bytes.size());
  // Overwriting in place keeps the chunk's size. A resource of a different size is left untouched,
  // since the copy would overrun it or fill just part of it.
  if (*h && tbx_get_handle_size(h) == size) {
    std::memcpy(*h, s->bytes.data(), s->bytes.size());
    tbx_mark_resource_changed(h);
    tbx_save_resource(h);
  }
  tbx_release_resource_memory(h);
}

// Whether the chunk's records chain consistently when read with headers of the given width:
// opcodes below the limit, even lengths of at least the header, ending exactly at the chunk's
// end (or running on into a following chunk).
bool chains(const std::vector<uint8_t>& chunk, bool compact, bool more_follow) {
  const size_t header = compact ? 4 : 8;
  size_t at = 0;
  while (at + header <= chunk.size()) {
    uint32_t opcode, length;
    if (compact) {
      // A compact header is one byte of opcode, one of sub code and two of length. The stored
      // length counts these 4 bytes, so adding 4 gives what the full 8-byte form would say: a
      // stored 6 is a record of length 10 with 2 payload bytes, and the next one begins 6 bytes
      // on.
      opcode = chunk[at];
      const uint32_t stored = get_be(&chunk[at + 2], 2);
      if (stored == 0xFFFF) {
        if (at + 8 > chunk.size()) return more_follow;
        length = get_be(&chunk[at + 4], 4) + 4;
      } else {
        length = stored + 4;
      }
      // session_get_bytes reads these two bytes as a signed number, so such a value would be a
      // negative length; 0xFFFF alone has a meaning of its own.
      if (stored >= 0x8000 && stored != 0xFFFF) return false;
    } else {
      opcode = get_be(&chunk[at], 2);
      length = get_be(&chunk[at + 4], 4);
    }
    if (opcode >= static_cast<uint32_t>(kScriptOpcodeLimit) || (length & 1) || length < 8 ||
        length >= static_cast<uint32_t>(kRecordLengthLimit))
      return false;
    // A compact record's length counts its 4-byte header; the stored run is length - 4 bytes.
    at += compact ? length - 4 : length;
  }
  // at passes the end when the last record goes on in the next chunk, and a header cut in two
  // leaves a few bytes over. Both are acceptable if a chunk follows.
  return at == chunk.size() || more_follow;
}

// Legacy streams of resource chunks may use the 4-byte headers. A first byte of 0 is the full
// form and one of 2 or more the compact form (full opcodes stay below 348); for a first byte of
// 1 (the version record that begins every recording, or any opcode from 256 on) the chunk is
// walked both ways and the full form wins unless only the compact one chains.
bool is_compact(const std::vector<uint8_t>& chunk, bool more_follow) {
  if (chunk.empty() || chunk[0] == 0) return false;
  if (chunk[0] >= 2) return true;
  return !chains(chunk, false, more_follow) && chains(chunk, true, more_follow);
}

// Copies (or skips, for a null destination) count stream bytes, crossing into following chunks.
// False at the end of the stream, with what was left copied.
bool take(ScriptSession* s, uint8_t* out, size_t count) {
  if (s->storage_kind == kSessionInLibrary) return library_session_read(s, out, static_cast<int32_t>(count));
  while (count > 0) {
    // session_seek does not compare its offset with the buffer's size, so the position can lie
    // past the end; that counts as nothing left.
    const size_t left = s->bytes.size() - std::min(s->read_position, s->bytes.size());
    const size_t n = std::min(left, count);
    if (out && n) {
      std::memcpy(out, s->bytes.data() + s->read_position, n);
      out += n;
    }
    s->read_position += n;
    count -= n;
    // A read that stops exactly at the chunk's end stays in this chunk; the next is loaded when a
    // further byte is asked for. session_tell allows for that state.
    if (count == 0) break;
    if (s->storage_kind != kSessionInChunks) return false;
    // The order matters: the chunk is stored while its bytes are still here, its size is added to
    // bytes_read, and then the buffer is emptied. With 4 bytes left and 10 asked for, 4 are copied
    // before the load and 6 after it.
    store_changed_chunk(s);
    s->bytes_read += static_cast<int64_t>(s->bytes.size());
    s->bytes.clear();
    s->read_position = 0;
    s->flags &= static_cast<uint16_t>(~kSessionBufferCurrent);
    if (s->flags & kSessionLastChunkLoaded) return false;
    CurrentResourceFile file(s->resource_file);
    if (!load_chunk(s, s->chunk_number, nullptr)) {
      s->flags |= kSessionLastChunkLoaded;
      return false;
    }
  }
  return true;
}

// Refuses a header before its length is used. The mask 0xFF000001 catches odd lengths and those of
// 2^24 or more, negative ones included: 10 passes, 11 and 0x01000000 do not.
int16_t check_header(const ScriptRecordHeader& h) {
  if (h.opcode < 0 || h.opcode >= kScriptOpcodeLimit) {
    alert_message_text("session_get_bytes: bad token type");
    return kSessionBadHeader;
  }
  // Shorter than its own header is refused too: its payload length would be negative.
  if ((static_cast<uint32_t>(h.length) & 0xFF000001u) || h.length < kRecordHeaderBytes) {
    alert_message_text("session_get_bytes: bad token length");
    return kSessionBadHeader;
  }
  return kSessionDelivered;
}

}  // namespace

// The session must come from new and be listed once, because free_session deletes it and
// release_all_sessions visits each entry.
void mark_session_created(ScriptSession* session) { created_sessions().push_back(session); }

void free_session(ScriptSession* session) {
  if (!session) return;
  // Done first, and for a caller's own session too, so that no later record is written through a
  // stale pointer.
  detach_recording_session(session);
  auto& created = created_sessions();
  const auto it = std::find(created.begin(), created.end(), session);
  if (it == created.end()) return;  // a caller's own record
  // A changed chunk is not stored here. release_session_storage does that and has to run before
  // when the bytes matter, as it does in release_all_sessions.
  created.erase(it);
  if (session->storage_kind == kSessionInLibrary) release_library_session(session);
  if (session->storage_kind == kSessionInChunks) let_go_of_script_library_file(session->resource_file);
  delete session;
}

// Returns null on failure, after deleting the half-made session. A memory session is given no data
// here. Being attached does not make a session record: that also takes its open and recording
// flags.
ScriptSession* open_session(int16_t storage_kind, int16_t identifier, int16_t stream_kind, std::string* name) {
  // Relies on the order of the constants, with chunks the lowest kind and memory the highest.
  if (storage_kind < kSessionInChunks || storage_kind > kSessionInMemory) return nullptr;
  auto* s = new (std::nothrow) ScriptSession;
  if (!s) return nullptr;
  s->storage_kind = storage_kind;
  if (storage_kind == kSessionInLibrary) {
    ScriptLibrary* library = current_script_item();
    bool opened = prepare_library_session_buffers(s, library);
    if (opened && identifier == -1 && stream_kind == -1) {
      // The live reader follows the recording made from start-up while it is written.
      ScriptSession* writer = startup_recording_session();
      // A live reader is given out just when the start-up recording goes into this very library.
      opened = writer && writer->storage_kind == kSessionInLibrary && writer->library == library;
      if (opened) attach_live_reader(s, writer);
    } else if (opened) {
      opened = open_script_library_item(library, s, identifier, name);
    }
    if (!opened) {
      release_library_session(s);
      delete s;
      return nullptr;
    }
  }
  if (storage_kind == kSessionInChunks) {
    const bool look = stream_kind == kLookStream;
    s->resource_file = script_library_res_file();
    s->first_chunk_type = look ? kLookFirstChunkType : kScriptFirstChunkType;
    s->next_chunk_type = look ? kLookChunkType : kScriptChunkType;
    s->first_chunk_id = identifier;
    if (s->resource_file == kTbxNoResourceFile) {
      delete s;
      return nullptr;
    }
    CurrentResourceFile file(s->resource_file);
    if (!load_chunk(s, identifier, name)) {
      delete s;
      return nullptr;
    }
    // The header form is settled once, from the first chunk, and holds for the whole stream:
    // session_get_bytes goes by the flag.
    if (is_compact(s->bytes, !(s->flags & kSessionLastChunkLoaded))) s->flags |= kSessionCompact;
  }
  mark_session_created(s);
  attach_recording_session(s);
  return s;
}

// With a null out, raw data, numbers and headers are passed over, while the extended form and the
// quad block refuse before taking anything. Those two and the header read one item whatever count
// says. If the stream ends within a run of numbers, out may hold the part that was left, not
// converted.
int16_t session_get_bytes(ScriptSession* session, void* out, int32_t count, int16_t conversion) {
  if (!session || count < 0) return kSessionEnded;
  auto* o = static_cast<uint8_t*>(out);
  switch (conversion) {
    case kScriptRaw:
      return take(session, o, static_cast<size_t>(count)) ? kSessionDelivered : kSessionEnded;
    case kScriptWords:
    case kScriptColours:
    case kScriptLongs:
    case kScriptFloats: {
      // Taken straight into the caller's buffer and converted there; each value is read out whole
      // before it is written back over its own bytes.
      if (!take(session, o, static_cast<size_t>(count))) return kSessionEnded;
      if (!o) return kSessionDelivered;
      const int width = conversion == kScriptWords ? 2 : 4;
      // Whole words are converted; a trailing part word stays as it was stored.
      for (int32_t i = 0; i + width <= count; i += width) {
        if (width == 2) {
          const auto w = static_cast<uint16_t>(get_be(o + i, 2));
          std::memcpy(o + i, &w, 2);
        } else {
          const uint32_t w = get_be(o + i, 4);
          std::memcpy(o + i, &w, 4);
        }
      }
      return kSessionDelivered;
    }
    case kScriptExtended: {
      uint8_t stored[kExtendedBytes];
      if (!o) return kSessionEnded;
      if (!take(session, stored, sizeof stored)) return kSessionEnded;
      const double d = extended_to_double(stored);
      std::memcpy(o, &d, sizeof d);
      return kSessionDelivered;
    }
    case kScriptQuadBlock: {
      std::vector<uint8_t> stored(kQuadBlockStoredBytes);
      if (!o) return kSessionEnded;
      if (!take(session, stored.data(), stored.size())) return kSessionEnded;
      ScriptQuadBlock block;
      // The first 4 stored bytes are not used and the field is set to zero; the doubles follow
      // them, kExtendedBytes apart.
      block.field = 0;
      for (int i = 0; i < kQuadBlockDoubles; ++i) block.values[i] = extended_to_double(&stored[4 + i * kExtendedBytes]);
      std::memcpy(o, &block, sizeof block);
      return kSessionDelivered;
    }
    case kScriptHeader: {
      ScriptRecordHeader h;
      if (session->flags & kSessionCompact) {
        uint8_t stored[4];
        if (!take(session, stored, sizeof stored)) return kSessionEnded;
        if (!o) return kSessionDelivered;
        h.opcode = stored[0];
        h.sub_code = stored[1];
        // Read as signed so that 0xFFFF shows up as -1, the mark for a 4-byte length that follows.
        int32_t length = static_cast<int16_t>(get_be(stored + 2, 2));
        if (length == -1) {
          uint8_t wide[4];
          if (!take(session, wide, sizeof wide)) return kSessionEnded;
          length = static_cast<int32_t>(get_be(wide, 4));
        }
        // Brings the length to the full form, whose header is 4 bytes longer, so callers can
        // subtract kRecordHeaderBytes in either case: a stored 6 becomes 10 and leaves 2 payload
        // bytes. The sum is unsigned because a damaged length near the limit would overflow a
        // signed one.
        h.length = static_cast<int32_t>(static_cast<uint32_t>(length) + 4u);
      } else {
        uint8_t stored[kRecordHeaderBytes];
        if (!take(session, o ? stored : nullptr, sizeof stored)) return kSessionEnded;
        if (!o) return kSessionDelivered;
        h.opcode = static_cast<int16_t>(get_be(stored, 2));
        h.sub_code = static_cast<int16_t>(get_be(stored + 2, 2));
        h.length = static_cast<int32_t>(get_be(stored + 4, 4));
      }
      // Copied out before the check, so a caller that gets kSessionBadHeader has the refused
      // fields at hand.
      std::memcpy(o, &h, sizeof h);
      return check_header(h);
    }
    default:
      return kSessionEnded;
  }
}

// out needs room for the record's length less its header. The bytes arrive as stored, with numbers
// still big-endian. A payload above 32767 bytes is refused without moving the stream, and
// session_skip_record can then pass over it.
int16_t session_get_record_payload(ScriptSession* session, const ScriptRecordHeader& header, void* out) {
  const int32_t n = header.length - kRecordHeaderBytes;
  if (n < 0 || n > 32767) return kSessionEnded;
  return session_get_bytes(session, out, n, kScriptRaw);
}

// Passes over the payload in pieces: 70000 bytes go as 32767, 32767 and 4466. The result is 1 even
// if the stream ends early, so that end shows at the next read.
int16_t session_skip_record(ScriptSession* session, const ScriptRecordHeader& header) {
  int32_t left = header.length - kRecordHeaderBytes;
  while (left > 0) {
    const int32_t n = std::min<int32_t>(left, 32767);
    if (session_get_bytes(session, nullptr, n, kScriptRaw) != kSessionDelivered) break;
    left -= n;
  }
  return 1;
}

int16_t session_get_pstring(ScriptSession* session, std::string* text) {
  uint8_t length = 0;
  int16_t r = session_get_bytes(session, &length, 1, kScriptRaw);
  if (r != kSessionDelivered) return r;
  uint8_t chars[256];
  // The padding byte after an even length is read along with the characters but kept out of text:
  // length 4 reads 5 bytes, length 3 reads 3. At most 255 bytes arrive here.
  r = session_get_bytes(session, chars, length + (length % 2 == 0 ? 1 : 0), kScriptRaw);
  if (r != kSessionDelivered) return r;
  if (text) text->assign(reinterpret_cast<const char*>(chars), length);
  return kSessionDelivered;
}

// For chunks this is the size of those already left behind plus the place in the current one.
// rewrite_chunks compares two calls to learn how much a short read delivered.
int64_t stream_bytes_read(const ScriptSession* session) {
  if (!session) return 0;
  if (session->storage_kind == kSessionInLibrary) return session->item_position;
  return session->storage_kind == kSessionInChunks ? session->bytes_read + static_cast<int64_t>(session->read_position)
                                                    : static_cast<int64_t>(session->read_position);
}

// For chunks the position is packed, with the chunk's id in the upper 16 bits and the offset in
// the lower: id 128 and offset 32 give 0x00800020. session_seek takes the same form, and
// session_stream_offset turns it into a plain byte count.
int32_t session_tell(const ScriptSession* session) {
  if (!session) return 0;
  if (session->storage_kind == kSessionInLibrary) return library_session_position(session);
  if (session->storage_kind != kSessionInChunks) return static_cast<int32_t>(session->read_position);
  // At the end of a chunk that has a successor, the position given is the successor's start, whose
  // id chunk_number already holds. After the last chunk it stays at that chunk's end.
  const bool used_up = session->read_position >= session->bytes.size();
  if ((session->flags & kSessionLastChunkLoaded) || !used_up)
    return static_cast<int32_t>(static_cast<uint32_t>(session->chunk_number - 1) << 16 |
                                static_cast<uint32_t>(session->read_position & 0xFFFF));
  return static_cast<int32_t>(static_cast<uint32_t>(session->chunk_number) << 16);
}

bool session_seek(ScriptSession* session, int32_t position) {
  if (!session || position < 0) return false;
  if (session->storage_kind == kSessionInLibrary) return library_session_seek(session, position);
  if (session->storage_kind != kSessionInChunks) {
    session->read_position = static_cast<size_t>(position);
    return true;
  }
  const auto chunk = static_cast<int16_t>(static_cast<uint32_t>(position) >> 16);
  const size_t offset = static_cast<uint32_t>(position) & 0xFFFF;
  // A move within the loaded chunk needs no reading. Otherwise the old chunk is stored before its
  // bytes are cleared, and a failed load leaves the session with an empty buffer that is not
  // current.
  if (chunk != session->chunk_number - 1 || !(session->flags & kSessionBufferCurrent)) {
    store_changed_chunk(session);
    session->bytes.clear();
    session->flags &= static_cast<uint16_t>(~kSessionBufferCurrent);
    CurrentResourceFile file(session->resource_file);
    if (!load_chunk(session, chunk, nullptr)) {
      tbx_beep(1);
      return false;
    }
  }
  session->read_position = offset;
  // Every chunk before the last is full.
  session->bytes_read = static_cast<int64_t>(chunk - session->first_chunk_id) * kSessionChunkBytes;
  return true;
}

// Lets go of the data but not of the session object, which is left to free_session. Storing comes
// before clearing, because the changed bytes exist in this buffer alone.
void release_session_storage(ScriptSession* session) {
  if (!session) return;
  if (session->storage_kind == kSessionInLibrary) {
    // Bytes written over in the loaded block go to the file first.
    library_session_flush(session);
    release_library_session(session);
  }
  store_changed_chunk(session);
  session->bytes.clear();
  session->bytes.shrink_to_fit();
  session->read_position = 0;
  session->flags &= static_cast<uint16_t>(~kSessionBufferCurrent);
  detach_recording_session(session);
}

void release_all_sessions() {
  // A copy, because free_session erases from the list while the loop runs.
  const std::vector<ScriptSession*> created = created_sessions();
  for (ScriptSession* s : created) {
    release_session_storage(s);
    free_session(s);
  }
  mutable_script_sessions().clear();
}

// Counts from the start of the stream, on the rule that the chunks before the last are full: with
// a first id of 128, position 0x00810010 is one full chunk plus 16 bytes. Other kinds of storage
// already count in plain bytes.
int32_t session_stream_offset(const ScriptSession* session, int32_t position) {
  if (!session || session->storage_kind != kSessionInChunks) return position;
  const auto chunk = static_cast<int32_t>(static_cast<uint32_t>(position) >> 16);
  return (chunk - session->first_chunk_id) * kSessionChunkBytes + static_cast<int32_t>(position & 0xFFFF);
}

bool session_seek_stream(ScriptSession* session, int32_t offset) {
  if (!session || offset < 0) return false;
  if (session->storage_kind != kSessionInChunks) return session_seek(session, offset);
  const int32_t chunk = offset / kSessionChunkBytes, within = offset % kSessionChunkBytes;
  // The end of a full chunk is taken at its end, not at the start of a chunk that may not exist.
  if (within == 0 && chunk > 0) {
    // An offset of 2 * kSessionChunkBytes loads the second chunk and then stands at its end.
    if (!session_seek(session, static_cast<int32_t>(static_cast<uint32_t>(session->first_chunk_id + chunk - 1) << 16)))
      return false;
    session->read_position = session->bytes.size();
    return true;
  }
  return session_seek(session, static_cast<int32_t>(static_cast<uint32_t>(session->first_chunk_id + chunk) << 16 |
                                                    static_cast<uint32_t>(within)));
}

int32_t session_stream_position(const ScriptSession* session) {
  return session_stream_offset(session, session_tell(session));
}

// Replaces bytes without changing the stream's length; s must not be null. In memory the whole run
// must fit or nothing changes. In chunks, a false result at the end of the stream comes after the
// bytes before that end have been replaced. Library sessions are refused.
bool overwrite_session_stream(ScriptSession* s, const uint8_t* data, size_t count) {
  if (!(s->flags & kSessionOpen)) return false;
  if (s->storage_kind == kSessionInMemory) {
    if (s->read_position + count > s->bytes.size()) return false;
    std::memcpy(s->bytes.data() + s->read_position, data, count);
    s->read_position += count;
    return true;
  }
  if (s->storage_kind != kSessionInChunks) return false;
  while (count > 0) {
    const size_t left = s->bytes.size() - std::min(s->read_position, s->bytes.size());
    const size_t n = std::min(left, count);
    if (n) {
      std::memcpy(s->bytes.data() + s->read_position, data, n);
      // Marks the chunk for store_changed_chunk, which runs when the session moves to another
      // chunk or releases its storage.
      s->flags |= kSessionBufferChanged;
      s->read_position += n;
      data += n;
      count -= n;
    }
    if (count == 0) break;
    // The rest goes into the following chunk, which take() loads (storing this one first).
    uint8_t probe = 0;
    if (!take(s, &probe, 1)) return false;
    // Steps back over the byte that was read to get the chunk loaded, so that it is overwritten
    // too.
    --s->read_position;
  }
  return true;
}

namespace {

constexpr int32_t kMovePiece = 32000;

// Gives -1 for chunks; the two callers below hand those to rewrite_chunks before they ask.
int32_t stream_length(ScriptSession* s) {
  if (s->storage_kind == kSessionInLibrary) return script_library_item_length(s->library, s->item_index);
  if (s->storage_kind == kSessionInMemory) return static_cast<int32_t>(s->bytes.size());
  return -1;
}

// A stream of chunks is read whole, changed and stored again chunk by chunk under its ids; a
// chunk id it grows into must not be taken by another script.
bool rewrite_chunks(ScriptSession* s, int32_t position, int32_t remove, const uint8_t* insert, int32_t n) {
  std::vector<uint8_t> all;
  if (!session_seek_stream(s, 0)) return false;
  for (;;) {
    uint8_t piece[4096];
    const int64_t before = stream_bytes_read(s);
    const bool more = take(s, piece, sizeof piece);
    // The last piece can come back short, so its size is measured rather than taken to be the full
    // 4096.
    const auto got = static_cast<size_t>(stream_bytes_read(s) - before);
    all.insert(all.end(), piece, piece + got);
    if (!more) break;
  }
  // Compared by subtraction, so that adding position and remove cannot overflow.
  if (position < 0 || position > static_cast<int32_t>(all.size()) || remove > static_cast<int32_t>(all.size()) - position)
    return false;
  // The loop above ended with the last chunk loaded, so chunk_number is one past the last id and
  // the difference is the number of chunks.
  const int16_t old_chunks = static_cast<int16_t>(s->chunk_number - s->first_chunk_id);
  all.erase(all.begin() + position, all.begin() + position + remove);
  all.insert(all.begin() + position, insert, insert + n);
  // Rounded up, so one byte more than a full chunk makes two. An emptied stream keeps one chunk of
  // size 0.
  const auto chunks = static_cast<int16_t>(all.empty() ? 1 : (all.size() + kSessionChunkBytes - 1) / kSessionChunkBytes);
  CurrentResourceFile file(s->resource_file);
  // Looked up before the first chunk is rewritten, so a taken id stops the change while the stored
  // script is still whole.
  for (int16_t i = old_chunks; i < chunks; ++i) {
    TbxHandle taken = tbx_find_resource_in_current_file(s->next_chunk_type, static_cast<int16_t>(s->first_chunk_id + i));
    if (taken) {
      tbx_release_resource_memory(taken);
      return false;
    }
  }
  for (int16_t i = 0; i < std::max(chunks, old_chunks); ++i) {
    const auto id = static_cast<int16_t>(s->first_chunk_id + i);
    const uint32_t type = i == 0 ? s->first_chunk_type : s->next_chunk_type;
    TbxHandle h = tbx_find_resource_in_current_file(type, id);
    if (i >= chunks) {
      if (h) {
        tbx_detach_resource(h);
        tbx_free_handle(h);
      }
      continue;
    }
    const size_t from = static_cast<size_t>(i) * kSessionChunkBytes;
    const size_t size = std::min<size_t>(kSessionChunkBytes, all.size() - from);
    if (h) {
      tbx_load_resource_data(h);
      tbx_set_handle_size(h, static_cast<int32_t>(size));
      // The size is asked for again because making a handle larger can fail.
      if (!*h || tbx_get_handle_size(h) != static_cast<int32_t>(size)) return false;
      if (size) std::memcpy(*h, all.data() + from, size);
      tbx_mark_resource_changed(h);
      tbx_save_resource(h);
      tbx_release_resource_memory(h);
    } else {
      TbxHandle fresh = nullptr;
      if (tbx_ptr_to_handle(all.data() + from, &fresh, static_cast<int32_t>(size)) != 0 || !fresh) return false;
      const unsigned char empty_name[1] = {0};
      tbx_add_resource_to_file(fresh, type, id, empty_name);
      // Once added, the handle belongs to the file and is merely released; after a failed add it
      // is still held here and must be freed.
      if (tbx_last_resource_result() != 0) {
        tbx_free_handle(fresh);
        return false;
      }
      tbx_release_resource_memory(fresh);
    }
  }
  s->bytes.clear();
  // With both flags gone, the seek below loads the rewritten chunk and does not store the old
  // buffer over it.
  s->flags &= static_cast<uint16_t>(~(kSessionBufferCurrent | kSessionBufferChanged));
  s->chunk_number = s->first_chunk_id;
  return session_seek_stream(s, position);
}

// scratch must hold n bytes. The piece is read whole before it is written, so the two ranges may
// overlap. Whether the write worked is judged by the stopped flag.
bool library_move(ScriptSession* s, std::vector<uint8_t>& scratch, int32_t from, int32_t to, int32_t n) {
  return library_session_seek(s, from) && library_session_read(s, scratch.data(), n) && library_session_seek(s, to) &&
         (library_session_write(s, scratch.data(), n), !(s->flags & kSessionStopped));
}

}  // namespace

// After success a memory session stands behind the inserted bytes, a chunk session at position
// itself.
bool session_insert_bytes(ScriptSession* s, int32_t position, const uint8_t* bytes, int32_t n) {
  if (!s || n < 0) return false;
  if (n == 0) return true;
  if (s->storage_kind == kSessionInChunks) return rewrite_chunks(s, position, 0, bytes, n);
  const int32_t end = stream_length(s);
  if (position < 0 || position > end) return false;
  if (s->storage_kind == kSessionInMemory) {
    s->bytes.insert(s->bytes.begin() + position, bytes, bytes + n);
    s->read_position = static_cast<size_t>(position + n);
    return true;
  }
  std::vector<uint8_t> scratch;
  try {
    scratch.resize(kMovePiece);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The tail moves up last piece first, so nothing is written over before it is read.
  int32_t source_end = end;
  while (source_end - position >= kMovePiece) {
    // With an end of 100000, position 10000 and n 500, the pieces start at 68000 and 36000, and
    // the 26000 bytes from 10000 on are left for the move after the loop.
    source_end -= kMovePiece;
    if (!library_move(s, scratch, source_end, source_end + n, kMovePiece)) return false;
  }
  if (source_end > position && !library_move(s, scratch, position, position + n, source_end - position)) return false;
  if (!library_session_seek(s, position)) return false;
  for (int32_t done = 0; done < n; done += kMovePiece) {
    library_session_write(s, bytes + done, std::min(kMovePiece, n - done));
    if (s->flags & kSessionStopped) return false;
  }
  return true;
}

bool session_remove_bytes(ScriptSession* s, int32_t position, int32_t n) {
  if (!s || n < 0) return false;
  if (n == 0) return true;
  // rewrite_chunks refuses a run that reaches past the end, where the code below shortens it.
  if (s->storage_kind == kSessionInChunks) return rewrite_chunks(s, position, n, nullptr, 0);
  const int32_t end = stream_length(s);
  // A run that reaches past the end is cut at the end; nothing before position goes.
  if (position < 0 || position > end) return false;
  // With an end of 100, position 90 and n 50, 10 bytes go.
  if (n > end - position) n = end - position;
  if (s->storage_kind == kSessionInMemory) {
    s->bytes.erase(s->bytes.begin() + position, s->bytes.begin() + position + n);
    s->read_position = static_cast<size_t>(position);
    return true;
  }
  std::vector<uint8_t> scratch;
  try {
    scratch.resize(kMovePiece);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The tail moves down, so here the first piece goes first. With an end of 100000, position 10000
  // and n 500, pieces start at 10500 and 42500, and the 25500 bytes from 74500 on follow after the
  // loop.
  int32_t source = position + n;
  while (end - source >= kMovePiece) {
    if (!library_move(s, scratch, source, source - n, kMovePiece)) return false;
    source += kMovePiece;
  }
  if (end > source && !library_move(s, scratch, source, source - n, end - source)) return false;
  // The last n bytes are now left over from the move. The truncation takes no length, so the
  // session is first put where the stream is to end.
  if (!library_session_seek(s, end - n)) return false;
  library_session_truncate(s);
  return library_session_seek(s, position);
}
