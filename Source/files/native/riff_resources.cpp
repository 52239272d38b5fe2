/*
 * Appends resource records to a section, finds one by type and id, and tests whether a section's
 * parts run past the file. The records lie back to back from the header's resource_offset without
 * count or index, so each walk steps by a record's total_length. The first record written sets
 * that offset, and a zero there means the section has no resources. Header fields are swapped on
 * both ways, the data only for types in the flipper list.
 */
#include "files/native/riff_resources.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/files/resource_flipper.h"
#include "document/tree/document_globals.h"
#include "files/native/riff_stream_state.h"
#include "rip.h"
#include "tbx_memory.h"
#include "Tiles/tile_manager.h"

canvas* document_being_read = nullptr;

namespace {

constexpr int32_t kResourceHeaderBytes = static_cast<int32_t>(sizeof(RiffResourceHeader));

// The stream's length, keeping its position; -1 when it cannot be had.
int64_t stream_length(std::istream& in) {
  const std::streamoff at = in.tellg();
  if (at < 0) return -1;
  in.seekg(0, std::ios::end);
  const std::streamoff end = in.tellg();
  in.seekg(at);
  return end;
}

// Frees memory for the resource as the tile engine would for the document being read.
void prepare_memory(uint32_t bytes) {
  canvas* saved = current_canvas;
  if (document_being_read) current_canvas = document_being_read;
  RIP_instance().GetTileManager().memory_prep(bytes);
  current_canvas = saved;
}

}  // namespace

// The index picks the flipping for flip_resource_by_kind; -1 means the data goes through byte for
// byte.
int16_t riff_byte_order_index(uint32_t type) {
  for (int16_t i = 0; i < kFlipperTypeCount; ++i)
    if (kFlipperTypeList[i] == type) return i;
  return -1;
}

// Counts the length byte and rounds up to even: 3 characters take 4 bytes, 4 take 6, and the
// longest name of 255 takes 256.
uint16_t riff_stored_name_length(const unsigned char* name) {
  if (!name || name[0] == 0) return 0;
  return static_cast<uint16_t>((name[0] + 1 + 1) & ~1);
}

void riff_write_resource(RiffStreamState* s, const void* data, int32_t length, uint32_t type, int16_t id,
                         const unsigned char* name) {
  if (!s || !s->out || length < 0 || (length > 0 && !data)) return;
  // Zeroed, so the fill byte after an even-length name is written as 0.
  unsigned char name_buffer[256] = {};
  if (name) std::memcpy(name_buffer, name, static_cast<size_t>(name[0]) + 1);
  const uint16_t d = riff_stored_name_length(name);
  RiffResourceHeader h;
  // A 4-character name with 5 data bytes gives 18 + 6 + 5 + 1 = 30, while data_length stays 5
  // without the fill byte.
  h.total_length = static_cast<uint32_t>(kResourceHeaderBytes + d + length + (length & 1));
  h.type = type;
  h.id = id;
  h.data_offset = static_cast<uint16_t>(kResourceHeaderBytes + d);
  h.data_length = static_cast<uint32_t>(length);
  h.name_length = d;
  // Aligning once is enough, as every record has an even length and the next one follows directly.
  if (s->header.resource_offset == 0) {
    riff_align(s);
    const int64_t at = riff_section_position(s);
    s->header.resource_offset = at < 0 ? 0 : static_cast<uint32_t>(at);
  }
  // From here h holds file order, so the code below uses length and d instead of its fields.
  riff_swap_resource_header(h);
  s->out->write(reinterpret_cast<const char*>(&h), kResourceHeaderBytes);
  if (d > 0) s->out->write(reinterpret_cast<const char*>(name_buffer), d);
  const int16_t listed = riff_byte_order_index(type);
  if (listed >= 0 && length > 0) {
    // The flip works in place, so it gets a copy and the caller's data stays as it was.
    std::vector<uint8_t> stored(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
    flip_resource_by_kind(0, listed, length, stored.data());
    s->out->write(reinterpret_cast<const char*>(stored.data()), length);
  } else if (length > 0) {
    s->out->write(static_cast<const char*>(data), length);
  }
  if (length & 1) s->out->put('\0');
}

void riff_write_handle_resource(RiffStreamState* s, TbxHandle block, uint32_t type, int16_t id,
                                const unsigned char* name) {
  if (!block || !*block) return;
  riff_write_resource(s, *block, tbx_get_handle_size(block), type, id, name);
}

// The first match wins. The block returned is the caller's to free; name_out needs room for 256
// bytes, and position_out gets the stream position of the data.
TbxHandle riff_find_resource(RiffStreamState* s, uint32_t type, int16_t id, unsigned char* name_out,
                             int64_t* position_out) {
  if (!s || !s->in) return nullptr;
  std::istream& in = *s->in;
  // An earlier read may have left the end or fail flag set, which would make the reads below fail.
  in.clear();
  if (s->header.resource_offset == 0) return nullptr;
  const int64_t file_end = stream_length(in);
  int64_t at = static_cast<int64_t>(s->base) + s->header.resource_offset;
  // Every record takes at least its header, so a walk can never visit more than this.
  for (int64_t guard = file_end / kResourceHeaderBytes + 1; guard > 0; --guard) {
    if (file_end >= 0 && at + kResourceHeaderBytes > file_end) break;
    in.seekg(at);
    RiffResourceHeader h;
    in.read(reinterpret_cast<char*>(&h), kResourceHeaderBytes);
    if (!in) break;
    riff_swap_resource_header(h);
    const int64_t total = h.total_length;
    // A damaged record ends the list: lengths that do not add up or run past the file.
    if (total < kResourceHeaderBytes) break;
    if (h.name_length > total - kResourceHeaderBytes) break;
    if (int64_t(h.data_length) > total - kResourceHeaderBytes - h.name_length) break;
    // The one byte of slack accepts a last record whose fill byte is absent: 30 bytes stated, 29
    // left. The data itself must still be whole, which is tested before it is read.
    if (file_end >= 0 && at + total > file_end + 1) break;
    if (h.type == type && h.id == id) {
      if (name_out) name_out[0] = 0;
      if (h.name_length > 0) {
        unsigned char name[256] = {};
        const uint16_t n = std::min<uint16_t>(h.name_length, 256);
        in.read(reinterpret_cast<char*>(name), n);
        if (name_out) {
          std::memcpy(name_out, name, n);
          // Keeps the length within the bytes read: a stored field of 4 bytes claiming 9
          // characters gives 3.
          name_out[0] = static_cast<unsigned char>(std::min<int>(name[0], n - 1));
        }
        // Skips the rest of an overlong name, so that the stream stands at the data.
        if (h.name_length > n) in.seekg(h.name_length - n, std::ios::cur);
      }
      // Handle sizes are signed 32-bit.
      if (h.data_length > 0x7FFFFFFFu) break;
      if (file_end >= 0 && at + kResourceHeaderBytes + h.name_length + int64_t(h.data_length) > file_end) break;
      prepare_memory(h.data_length);
      TbxHandle block = tbx_alloc_handle(static_cast<int32_t>(h.data_length));
      if (!block) break;
      if (position_out) *position_out = static_cast<int64_t>(in.tellg());
      if (h.data_length > 0) in.read(*block, static_cast<std::streamsize>(h.data_length));
      if (!in) {
        tbx_free_handle(block);
        break;
      }
      const int16_t listed = riff_byte_order_index(type);
      if (listed >= 0) flip_resource_by_kind(1, listed, static_cast<int32_t>(h.data_length), *block);
      return block;
    }
    at += total;
  }
  in.clear();
  return nullptr;
}

namespace {

// Moves the stream without putting it back; the caller does that.
bool section_parts_past(std::istream& in, const RiffStreamState& s, int64_t file_end) {
  const int64_t base = s.base;
  const RiffImageHeader& h = s.header;
  for (int slot = 0; slot < 3; ++slot) {
    // Tests where a plane starts, not how far it reaches.
    const uint32_t offset = h.plane_offset[slot];
    if (offset != 0 && base + offset >= file_end) return true;
  }
  // A directory is written only for more than the three planes the header places.
  constexpr int64_t kSmallestDirectory = 4 * static_cast<int64_t>(sizeof(RiffPlaneEntry));
  // Four 8-byte entries, so at least 32 bytes must follow the offset.
  if (h.directory_offset != 0 && h.version >= kRiffVersionDirectory &&
      base + h.directory_offset + kSmallestDirectory > file_end)
    return true;
  if (h.resource_offset == 0) return false;
  int64_t at = base + h.resource_offset;
  for (int64_t guard = file_end / kResourceHeaderBytes + 1; guard > 0; --guard) {
    if (at + 4 > file_end) return true;
    in.seekg(at);
    uint8_t word[4] = {};
    in.read(reinterpret_cast<char*>(word), 4);
    if (!in) return true;
    const uint32_t total = uint32_t(word[0]) << 24 | uint32_t(word[1]) << 16 | uint32_t(word[2]) << 8 | word[3];
    // A zero length word closes the list; a file that ends before one counts as cut short.
    if (total == 0) return false;
    if (total < static_cast<uint32_t>(kResourceHeaderBytes) || at + total > file_end) return true;
    at += total;
  }
  return true;
}

}  // namespace

// Answers false when the position or length cannot be had, and otherwise returns the stream to
// where it stood.
bool riff_section_cut_short(RiffStreamState* s) {
  if (!s || !s->in) return false;
  std::istream& in = *s->in;
  in.clear();
  const std::streamoff at = in.tellg();
  const int64_t file_end = stream_length(in);
  if (at < 0 || file_end < 0) return false;
  const bool cut = section_parts_past(in, *s, file_end);
  // The walk may have failed at the file's end, and a seek does not move a failed stream.
  in.clear();
  in.seekg(at);
  return cut;
}
