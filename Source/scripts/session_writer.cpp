/*
 * Turns script records into a big-endian byte stream and stores it. The session_put calls here all
 * end in session_put_bytes, where encode_session_bytes builds the stored form and append passes it
 * to a library item, a growing memory buffer or numbered resource chunks. Chunk sessions can share
 * one resource file, so session_list lets each see the ids that others hold before it picks or
 * moves its own. A session is created, filled and closed, and closing puts out the last partial
 * chunk; only then are the stored chunks named or discarded. finish_session runs that whole ending
 * and frees the session.
 */
#include "scripts/session_writer_internal.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/files/resource_file_scopes.h"
#include "app/files/volumes.h"
#include "scripts/library_item_streams.h"
#include "scripts/rows/scripts_palette_commands.h"
#include "scripts/script_controls.h"
#include "scripts/script_library.h"
#include "scripts/script_naming.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tbx_text.h"

namespace {

// The list holds plain pointers and owns nothing, so a session has to be detached before it is
// freed. The function-local static is built on first use, which makes the list usable however
// early a caller asks for it.
std::vector<ScriptSession*>& session_list() {
  static std::vector<ScriptSession*> sessions;
  return sessions;
}

// Whether another open session of the file holds the chunk id: one it stored, or the one it
// writes next.
bool held_by_other_session(const ScriptSession* s, int32_t id) {
  // The upper bound is inclusive because chunk_number is the id the other session will write next.
  // With first_chunk_id 5 and chunk_number 7, ids 5 and 6 are stored and 7 is spoken for, so all
  // three count as held.
  for (const ScriptSession* other : session_list())
    if (other != s && other->storage_kind == kSessionInChunks && (other->flags & kSessionOpen) &&
        other->resource_file == s->resource_file && other->first_chunk_type == s->first_chunk_type &&
        id >= other->first_chunk_id && id <= other->chunk_number)
      return true;
  return false;
}

// The id comes in as 32 bits so that a value past INT16_MAX can be turned down before the cast to
// a resource id. The caller must already have made the session's file the current one, since the
// lookup searches only that file.
bool chunk_id_taken(const ScriptSession* s, int32_t id) {
  if (id > INT16_MAX) return true;
  if (held_by_other_session(s, id)) return true;
  // Both types are checked because a stream uses one for its first chunk and the other for the
  // rest. An id used under either type would collide with some chunk of a script.
  for (uint32_t type : {s->first_chunk_type, s->next_chunk_type}) {
    TbxHandle h = tbx_find_resource_in_current_file(type, static_cast<int16_t>(id));
    if (!h) continue;
    tbx_release_resource_memory(h);
    return true;
  }
  return false;
}

int16_t highest_chunk_id(uint32_t first_type, uint32_t next_type, int16_t floor);

// A script's chunks run on consecutive ids. When the next one is taken (another script grew into
// it while both were written), the chunks stored so far move above every id in use, and the
// script goes on there. False when there is no room left.
bool make_room_for_next_chunk(ScriptSession* s) {
  if (!chunk_id_taken(s, s->chunk_number)) return true;
  // The base must clear the ids in the file and also those that other open sessions have reserved
  // but not yet written. Example: chunks 5 and 6 are stored, 7 is taken and the highest id in the
  // file is 9. The base becomes 10, the two chunks move to 10 and 11, and the next one is written
  // as 12.
  int32_t base = highest_chunk_id(s->first_chunk_type, s->next_chunk_type, 0) + 1;
  for (const ScriptSession* other : session_list())
    if (other != s && other->storage_kind == kSessionInChunks && (other->flags & kSessionOpen) &&
        other->resource_file == s->resource_file && other->first_chunk_type == s->first_chunk_type)
      base = std::max<int32_t>(base, other->chunk_number + 1);
  const bool pending = (s->flags & kSessionFirstChunkPending) != 0;
  const int32_t stored = pending ? 0 : s->chunk_number - s->first_chunk_id;
  // Checked before anything is renumbered, so a refusal leaves the stored chunks and the session's
  // ids as they were.
  if (base + stored > INT16_MAX) return false;
  const bool loading = tbx_resource_loading();
  tbx_set_resource_loading(0);
  for (int32_t i = 0; i < stored; ++i) {
    // Only the chunk at offset 0 has the first-chunk type. The lookup has to use the same type the
    // chunk was stored under.
    const uint32_t type = i == 0 ? s->first_chunk_type : s->next_chunk_type;
    TbxHandle h = tbx_find_resource_in_current_file(type, static_cast<int16_t>(s->first_chunk_id + i));
    if (!h) continue;
    unsigned char name[256] = {};
    // The name is read and handed back with the new id, so a chunk that already has a name keeps
    // it through the move.
    tbx_read_resource_info(h, nullptr, nullptr, name);
    tbx_set_resource_info(h, static_cast<int16_t>(base + i), name);
    tbx_release_resource_memory(h);
  }
  tbx_set_resource_loading(loading ? 1 : 0);
  const int16_t moved_from = s->first_chunk_id;
  s->first_chunk_id = static_cast<int16_t>(base);
  s->chunk_number = static_cast<int16_t>(base + stored);
  // Anything that refers to the script by its first chunk id has to follow the move. With the
  // first chunk still pending nothing was stored under the old id, so there is nothing to report.
  if (!pending) script_chunks_moved(moved_from, s->first_chunk_id);
  return true;
}

// Stores the chunk buffer as the session's next chunk, under the first-chunk type while the
// first is still pending. Result codes of the resource calls are not the writer's concern: a
// chunk that cannot be stored leaves a shorter stream, which the reader reports as its end.
void store_chunk(ScriptSession* s) {
  TbxHandle h = nullptr;
  if (tbx_ptr_to_handle(s->bytes.data(), &h, static_cast<int32_t>(s->bytes.size())) != 0 || !h) {
    s->flags |= kSessionOutOfMemory | kSessionStopped;
    return;
  }
  // Both the id check and the add below work on the current resource file, so this selection must
  // stay in force until the chunk is in.
  CurrentResourceFile file(s->resource_file);
  if (!make_room_for_next_chunk(s)) {
    // The handle has not been added to a file yet, so it is still this function's to free.
    tbx_free_handle(h);
    s->flags |= kSessionStopped;
    return;
  }
  const bool first = (s->flags & kSessionFirstChunkPending) != 0;
  // The session since start-up is named after its start as soon as its first chunk is stored,
  // as its library row is: it is listed among the scripts from then on, and a run that ends
  // without finishing it leaves a script that says when it was recorded, not one without a name.
  unsigned char name[256] = {0};
  if (first && (s->flags & kSessionBackground)) tbx_cstr_to_pstr(background_session_name().c_str(), name);
  tbx_add_resource_to_file(h, first ? s->first_chunk_type : s->next_chunk_type, s->chunk_number, name);
  // A handle that was added belongs to the resource file and is only released; one that was
  // refused still belongs to this function and is freed.
  if (tbx_last_resource_result() != 0) {
    tbx_free_handle(h);
  } else {
    tbx_release_resource_memory(h);
  }
  // Taken only now, because make_room_for_next_chunk may have changed chunk_number. From here on
  // the stored chunks are the ids from first_chunk_id up to, but not including, chunk_number.
  if (first) s->first_chunk_id = s->chunk_number;
  ++s->chunk_number;
  s->flags &= static_cast<uint16_t>(~kSessionFirstChunkPending);
  // Emptying the buffer is what gives the loop in append room again. The paths above that return
  // without doing so set kSessionStopped, which ends that loop instead.
  s->bytes.clear();
}

// The highest id of either type in the current file, at least floor.
int16_t highest_chunk_id(uint32_t first_type, uint32_t next_type, int16_t floor) {
  int16_t highest = floor;
  const bool loading = tbx_resource_loading();
  tbx_set_resource_loading(0);
  for (uint32_t type : {first_type, next_type}) {
    const int16_t count = tbx_count_current_file_resources(type);
    // Resource indexes start at 1, not 0.
    for (int16_t i = 1; i <= count; ++i) {
      TbxHandle h = tbx_find_resource_by_index_in_current_file(type, i);
      if (!h) continue;
      int16_t id = 0;
      tbx_read_resource_info(h, &id, nullptr, nullptr);
      highest = std::max(highest, id);
      tbx_release_resource_memory(h);
    }
  }
  tbx_set_resource_loading(loading ? 1 : 0);
  return highest;
}

// Appends bytes to the session, storing full chunks as they fill.
void append(ScriptSession* s, const uint8_t* data, size_t count) {
  // Library sessions do their own buffering, so s->bytes and the chunk logic below are not used
  // for them.
  if (s->storage_kind == kSessionInLibrary) {
    library_session_write(s, data, static_cast<int32_t>(count));
    return;
  }
  try {
    // A memory session is never split: its whole stream stays in s->bytes and grows as needed.
    if (s->storage_kind != kSessionInChunks) {
      s->bytes.insert(s->bytes.end(), data, data + count);
      return;
    }
    while (count > 0 && !(s->flags & kSessionStopped)) {
      const size_t room = kSessionChunkBytes - s->bytes.size();
      const size_t n = std::min(room, count);
      s->bytes.insert(s->bytes.end(), data, data + n);
      data += n;
      count -= n;
      // A full buffer is stored only when more bytes are waiting. A stream that ends exactly on a
      // chunk boundary stays in the buffer, and close_session stores it. If more data does come,
      // the next call starts with room 0, copies nothing, stores the full chunk here and goes on
      // with an empty buffer.
      if (s->bytes.size() == static_cast<size_t>(kSessionChunkBytes) && count > 0) store_chunk(s);
    }
  } catch (const std::bad_alloc&) {
    // The session keeps what it had; the rest of this piece and everything later is dropped.
    s->flags |= kSessionOutOfMemory | kSessionStopped;
  }
}

}  // namespace

std::vector<ScriptSession*>& mutable_script_sessions() { return session_list(); }

const std::vector<ScriptSession*>& script_sessions() { return session_list(); }

// Null and sessions already in the list are ignored, so attaching twice leaves a single entry.
void attach_recording_session(ScriptSession* session) {
  auto& all = session_list();
  if (session && std::find(all.begin(), all.end(), session) == all.end()) all.push_back(session);
}

// Does nothing when the session is not in the list, so a caller that detached early can still go
// through close_session.
void detach_recording_session(ScriptSession* session) {
  auto& all = session_list();
  all.erase(std::remove(all.begin(), all.end(), session), all.end());
}

// The stored form is the sign and exponent word, the same word again, then a 64-bit mantissa, all
// big-endian. The exponent is rebiased by 16383 - 1023 = 15360, and the leading 1 that a double
// leaves implied is written out as the mantissa's top bit. Example: 1.0 has exponent field 1023,
// which gives 0x3FFF, so the bytes are 3F FF 3F FF 80 followed by seven zeros.
void double_to_extended(const double* value, uint8_t out[kExtendedBytes]) {
  std::memset(out, 0, kExtendedBytes);
  uint64_t bits = 0;
  std::memcpy(&bits, value, sizeof bits);
  if ((bits & 0x7FFFFFFFFFFFFFFFull) == 0) return;  // either zero: twelve zero bytes
  const uint16_t sign = static_cast<uint16_t>((bits >> 48) & 0x8000);
  const uint16_t exponent = static_cast<uint16_t>(((bits >> 52) & 0x7FF) + 15360);
  const uint64_t mantissa = 0x8000000000000000ull | ((bits & 0x000FFFFFFFFFFFFFull) << 11);
  const uint16_t word = static_cast<uint16_t>(sign | exponent);
  put_be(out, word, 2);
  put_be(out + 2, word, 2);
  put_be(out + 4, mantissa, 8);
}

// Reads only the first copy of the exponent word. The bits of any nonzero double written by
// double_to_extended come back unchanged, while negative zero comes back as plain zero. The lowest
// 11 mantissa bits have no place in a double and are cut off, not rounded.
double extended_to_double(const uint8_t in[kExtendedBytes]) {
  const uint16_t word = static_cast<uint16_t>(in[0] << 8 | in[1]);
  if (word == 0) return 0.0;
  uint64_t mantissa = 0;
  for (int i = 0; i < 8; ++i) mantissa = mantissa << 8 | in[4 + i];
  const uint64_t sign = static_cast<uint64_t>(word & 0x8000) << 48;
  const uint64_t exponent = static_cast<uint64_t>(((word & 0x7FFF) - 15360) & 0x7FF) << 52;
  const uint64_t fraction = (mantissa >> 11) & 0x000FFFFFFFFFFFFFull;
  const uint64_t bits = sign | exponent | fraction;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Returns null for an unknown storage kind, when memory runs out, or when the library item or
// resource file is not available. On success the session is open, in the session list and marked
// as created.
ScriptSession* create_session(int16_t storage_kind, int16_t stream_kind) {
  if (storage_kind < kSessionInChunks || storage_kind > kSessionInMemory) return nullptr;
  auto* s = new (std::nothrow) ScriptSession;
  if (!s) return nullptr;
  s->flags = kSessionOpen | kSessionFirstChunkPending | kSessionBufferCurrent;
  s->storage_kind = storage_kind;
  if (storage_kind == kSessionInLibrary) {
    ScriptLibrary* library = current_script_item();
    if (!prepare_library_session_buffers(s, library)) {
      delete s;
      return nullptr;
    }
    create_script_library_item(library, s);
    // A negative item_index is how a failed item creation shows here. The buffers prepared above
    // then have to be released before the session is deleted.
    if (s->item_index < 0) {
      release_library_session(s);
      delete s;
      return nullptr;
    }
    mark_session_created(s);
    attach_recording_session(s);
    return s;
  }
  if (storage_kind == kSessionInChunks) {
    const bool look = stream_kind == kLookStream;
    s->resource_file = script_library_res_file();
    if (s->resource_file == kTbxNoResourceFile) {
      delete s;
      return nullptr;
    }
    s->first_chunk_type = look ? kLookFirstChunkType : kScriptFirstChunkType;
    s->next_chunk_type = look ? kLookChunkType : kScriptChunkType;
    CurrentResourceFile file(s->resource_file);
    // The floor sets the first id in an empty file: looks start at 1, scripts at 0. If the highest
    // stored id is 4 this gives 5, and if another open session is due to write 5, the loop below
    // raises it to 6.
    s->chunk_number = static_cast<int16_t>(highest_chunk_id(s->first_chunk_type, s->next_chunk_type, look ? 0 : -1) + 1);
    // A session still writing into the file (the recording made since start-up) has not stored
    // its first chunk yet: its id is taken all the same.
    for (const ScriptSession* other : script_sessions())
      if (other->storage_kind == kSessionInChunks && (other->flags & kSessionOpen) &&
          other->resource_file == s->resource_file && other->first_chunk_type == s->first_chunk_type &&
          other->chunk_number >= s->chunk_number)
        s->chunk_number = static_cast<int16_t>(other->chunk_number + 1);
    s->first_chunk_id = s->chunk_number;
  }
  try {
    // Reserving a whole chunk now means that filling a chunk later needs no further allocation,
    // since clearing the vector keeps its capacity.
    s->bytes.reserve(kSessionChunkBytes);
  } catch (const std::bad_alloc&) {
    delete s;
    return nullptr;
  }
  mark_session_created(s);
  attach_recording_session(s);
  return s;
}

// Converts from the machine's byte order to the stored form without touching the input. The count
// is in bytes and must fit the conversion exactly: a multiple of the width for words and longs, or
// the size of the one double or structure. Anything else returns false.
bool encode_session_bytes(const void* data, int32_t count, int16_t conversion, std::vector<uint8_t>* encoded) {
  if (count < 0 || (count > 0 && !data)) return false;
  const auto* in = static_cast<const uint8_t*>(data);
  std::vector<uint8_t>& out = *encoded;
  out.clear();
  switch (conversion) {
    case kScriptRaw:
      out.assign(in, in + count);
      break;
    case kScriptWords:
    case kScriptColours:
    case kScriptLongs:
    case kScriptFloats: {
      const int width = conversion == kScriptWords ? 2 : 4;
      if (count % width) return false;
      out.resize(static_cast<size_t>(count));
      for (int32_t i = 0; i < count; i += width) {
        if (width == 2) {
          uint16_t w;
          // Copied out with memcpy because the caller's bytes need not be aligned for a 16-bit or
          // 32-bit read.
          std::memcpy(&w, in + i, 2);
          put_be(out.data() + i, w, 2);
        } else {
          uint32_t w;
          std::memcpy(&w, in + i, 4);
          put_be(out.data() + i, w, 4);
        }
      }
      break;
    }
    case kScriptExtended: {
      if (count != static_cast<int32_t>(sizeof(double))) return false;
      double d;
      std::memcpy(&d, in, sizeof d);
      out.resize(kExtendedBytes);
      double_to_extended(&d, out.data());
      break;
    }
    case kScriptHeader: {
      if (count != static_cast<int32_t>(sizeof(ScriptRecordHeader))) return false;
      ScriptRecordHeader h;
      std::memcpy(&h, in, sizeof h);
      out.resize(kRecordHeaderBytes);
      // The fields are written one by one, so the structure's layout in memory does not matter.
      // Opcode 6, sub-code 3 and length 10 become 00 06 00 03 00 00 00 0A.
      put_be(out.data(), static_cast<uint16_t>(h.opcode), 2);
      put_be(out.data() + 2, static_cast<uint16_t>(h.sub_code), 2);
      put_be(out.data() + 4, static_cast<uint32_t>(h.length), 4);
      break;
    }
    case kScriptQuadBlock: {
      if (count != static_cast<int32_t>(sizeof(ScriptQuadBlock))) return false;
      ScriptQuadBlock block;
      std::memcpy(&block, in, sizeof block);
      out.assign(kQuadBlockStoredBytes, 0);
      // The first four bytes stay zero. Each double then takes 12 bytes, so value 0 starts at
      // offset 4 and value 1 at offset 16.
      for (int i = 0; i < kQuadBlockDoubles; ++i) double_to_extended(&block.values[i], out.data() + 4 + i * kExtendedBytes);
      break;
    }
    default:
      return false;
  }
  return true;
}

bool session_put_bytes(ScriptSession* session, const void* data, int32_t count, int16_t conversion) {
  std::vector<uint8_t> out;
  if (!session || !encode_session_bytes(data, count, conversion, &out)) return false;
  // A stopped session swallows further data and still reports success. False therefore means a
  // null session or input that does not fit the conversion, not a storage problem.
  if (session->flags & kSessionStopped) return true;
  append(session, out.data(), out.size());
  return true;
}

int16_t session_overwrite_bytes(ScriptSession* session, const void* data, int32_t count, int16_t conversion) {
  // The caller's buffer stays as it was: the stream form is built apart.
  std::vector<uint8_t> out;
  if (!session || !encode_session_bytes(data, count, conversion, &out)) return 0;
  if (session->storage_kind == kSessionInLibrary)
    library_session_write(session, out.data(), static_cast<int32_t>(out.size()));
  else
    overwrite_session_stream(session, out.data(), out.size());
  return 0;
}

void close_session(ScriptSession* session) {
  if (!session) return;
  if (session->storage_kind == kSessionInLibrary) {
    // The item is complete: it may be played, deleted and shown from now on.
    if (session->library && (session->flags & kSessionOpen)) {
      // The order matters: the buffered bytes go out first, then the recording flag is cleared,
      // and the directory written last carries the cleared flag.
      library_session_flush(session);
      clear_script_library_entry_flags(session->library, session->item_index, kItemBeingRecorded);
      write_script_library_directory(session->library);
    }
  } else if (session->storage_kind == kSessionInChunks) {
    // Stores the last, usually partial, chunk. This has to come before kSessionOpen is cleared,
    // and that flag keeps a second close from storing anything. An empty buffer adds no chunk.
    if (!session->bytes.empty() && (session->flags & kSessionOpen)) store_chunk(session);
    session->bytes.clear();
    session->bytes.shrink_to_fit();
  } else {
    // A memory session keeps its bytes after closing, as they are the only copy of the stream.
    session->bytes.shrink_to_fit();
  }
  session->flags &= static_cast<uint16_t>(~(kSessionOpen | kSessionRecording));
  // Closing does not free the session; the caller still needs its ids to name or discard what was
  // stored.
  detach_recording_session(session);
}

// Removes what the session has stored but leaves the session object itself alone. Memory sessions
// have nothing stored, so nothing is done for them.
void discard_session_storage(ScriptSession* session) {
  if (session && session->storage_kind == kSessionInLibrary && session->library) {
    delete_script_library_entry(session->library, session->item_index);
    write_script_library_directory(session->library);
    return;
  }
  if (!session || session->storage_kind != kSessionInChunks) return;
  CurrentResourceFile file(session->resource_file);
  const bool loading = tbx_resource_loading();
  tbx_set_resource_loading(0);
  // Nothing was stored while the first chunk is still pending.
  if (!(session->flags & kSessionFirstChunkPending)) {
    for (int32_t id = session->first_chunk_id; id < session->chunk_number; ++id) {
      const uint32_t type = id == session->first_chunk_id ? session->first_chunk_type : session->next_chunk_type;
      TbxHandle h = tbx_find_resource_in_current_file(type, static_cast<int16_t>(id));
      if (!h) continue;
      // Detaching takes the chunk out of the file and leaves the handle with this function, which
      // is why it is freed here and not released.
      tbx_detach_resource(h);
      tbx_free_handle(h);
    }
  }
  tbx_set_resource_loading(loading ? 1 : 0);
}

void session_put_opcode(ScriptSession* session, int16_t opcode) { session_put_opcode_sub(session, opcode, 0); }

void session_put_opcode_sub(ScriptSession* session, int16_t opcode, int16_t sub_code) {
  // A record's length includes its own header, so a record with no data has length
  // kRecordHeaderBytes.
  const ScriptRecordHeader h{opcode, sub_code, kRecordHeaderBytes};
  session_put_bytes(session, &h, sizeof h, kScriptHeader);
}

// Must agree byte for byte with session_put_pstring, because the record header is written with
// this length before the text. "abc" takes 4 bytes with its length byte, "ab" takes 3 and a pad
// byte, also 4, and an empty text takes 2. Text past 255 characters is cut, which gives 256.
int32_t pstring_stored_bytes(const std::string& text) {
  const int32_t n = static_cast<int32_t>(std::min<size_t>(text.size(), 255));
  return n + 1 + (n % 2 == 0 ? 1 : 0);
}

void session_put_pstring(ScriptSession* session, const std::string& text) {
  const size_t n = std::min<size_t>(text.size(), 255);
  std::vector<uint8_t> bytes;
  bytes.push_back(static_cast<uint8_t>(n));
  bytes.insert(bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
  if (n % 2 == 0) bytes.push_back(0);
  session_put_bytes(session, bytes.data(), static_cast<int32_t>(bytes.size()), kScriptRaw);
}

// Null is treated as an empty string and gives two zero bytes. The pad byte keeps the total even
// and is not counted in the length byte.
std::vector<uint8_t> padded_pstring(const unsigned char* text) {
  const uint8_t length = text ? text[0] : 0;
  std::vector<uint8_t> bytes(1u + length);
  bytes[0] = length;
  if (length) std::memcpy(bytes.data() + 1, text + 1, length);
  if (bytes.size() % 2) bytes.push_back(0);
  return bytes;
}

void session_put_pstring_record(ScriptSession* session, int16_t opcode, const unsigned char* text) {
  const std::vector<uint8_t> bytes = padded_pstring(text);
  const ScriptRecordHeader h{opcode, 0, static_cast<int32_t>(kRecordHeaderBytes + bytes.size())};
  session_put_bytes(session, &h, sizeof h, kScriptHeader);
  session_put_bytes(session, bytes.data(), static_cast<int32_t>(bytes.size()), kScriptRaw);
}

void session_put_pstring_record(ScriptSession* session, int16_t opcode, const std::string& text) {
  const ScriptRecordHeader h{opcode, 0, kRecordHeaderBytes + pstring_stored_bytes(text)};
  session_put_bytes(session, &h, sizeof h, kScriptHeader);
  session_put_pstring(session, text);
}

std::vector<uint8_t> padded_text(const std::string& text) {
  // The characters up to a NUL inside the text, their NUL, and a second NUL for an even total.
  std::vector<uint8_t> bytes(text.begin(), std::find(text.begin(), text.end(), '\0'));
  // "abc" needs only its NUL to reach 4 bytes, "ab" gets two NULs to reach 4, and an empty text
  // becomes two NULs.
  bytes.push_back(0);
  if (bytes.size() % 2) bytes.push_back(0);
  return bytes;
}

void session_put_text_record(ScriptSession* session, int16_t opcode, const std::string& text) {
  const std::vector<uint8_t> bytes = padded_text(text);
  const ScriptRecordHeader h{opcode, 0, static_cast<int32_t>(kRecordHeaderBytes + bytes.size())};
  session_put_bytes(session, &h, sizeof h, kScriptHeader);
  session_put_bytes(session, bytes.data(), static_cast<int32_t>(bytes.size()), kScriptRaw);
}

void session_put_short_setting(ScriptSession* session, int16_t control_index, int16_t value) {
  // Length 10 is the 8-byte header plus one 16-bit value.
  const ScriptRecordHeader h{6, control_index, 10};
  session_put_bytes(session, &h, sizeof h, kScriptHeader);
  session_put_bytes(session, &value, 2, kScriptWords);
}

void session_put_long_setting(ScriptSession* session, int16_t control_index, int32_t value) {
  // Length 12 is the 8-byte header plus one 32-bit value.
  const ScriptRecordHeader h{5, control_index, 12};
  session_put_bytes(session, &h, sizeof h, kScriptHeader);
  session_put_bytes(session, &value, 4, kScriptLongs);
}

void session_put_fixed_setting(ScriptSession* session, int16_t control_index, int32_t value) {
  session_put_long_setting(session, control_index, value);
}

void put_script_date_time(ScriptSession* session) {
  uint32_t now = 0;
  tbx_get_date_time(&now);
  TbxDateTimeRecord date;
  tbx_seconds_to_date(now, &date);
  // Seven 16-bit words, 14 bytes in all, in the order year, month, day, hour, minute, second, day
  // of week.
  const int16_t words[7] = {date.year, date.month, date.day, date.hour, date.minute, date.second, date.dayOfWeek};
  session_put_bytes(session, words, sizeof words, kScriptWords);
}

void finish_session(ScriptSession* session, std::string* stored_name) {
  // Cleared first, so the caller gets an empty string when the script is discarded or was held
  // only in memory.
  if (stored_name) stored_name->clear();
  if (!session) return;
  // Length 22 is the 8-byte header plus the 14 bytes from put_script_date_time. Both must be
  // written before close_session, which stores the last chunk.
  const ScriptRecordHeader end{kEndTimeOpcode, 0, 22};
  session_put_bytes(session, &end, sizeof end, kScriptHeader);
  put_script_date_time(session);
  close_session(session);
  if (session->storage_kind == kSessionInChunks || (session->storage_kind == kSessionInLibrary && session->library)) {
    std::string name;
    bool keep = (session->flags & kSessionBackground) != 0;
    if (keep) {
      name = background_session_name();
      if (session->storage_kind == kSessionInLibrary)
        set_script_library_entry_flags(session->library, session->item_index, kItemFromStartup);
    } else {
      // Only recordings that did not start in the background ask for a name. A false answer
      // discards the script below.
      keep = ask_stored_script_name(&name, stored_script_id(session));
    }
    if (!keep) {
      discard_session_storage(session);
    } else {
      name_stored_script(session, name);
      if (stored_name) *stored_name = name;
      store_document_script_thumbnail(session, (session->flags & kSessionBackground) ? std::string() : name);
    }
    // Runs after a discard as well, so the removal reaches the disk too.
    flush_script_library();
    // The stored script must be on the disk even when the program ends without a clean quit.
    flush_volume(script_library_volume());
  }
  // The session is gone after this, so the caller must not use its pointer again. A memory
  // session's bytes have to be read before finish_session is called.
  free_session(session);
}
