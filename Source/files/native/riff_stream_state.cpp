/*
 * Writes and reads one section of the native format, with its stored offsets counted from the
 * section's base. For writing, riff_begin_section creates the state, riff_begin_plane notes where
 * a plane starts, and riff_finish_section goes back to fill in the header and deletes the state.
 * For reading, riff_open_section loads the header and code tree, riff_select_plane moves the
 * stream to a plane, and riff_set_plane_geometry may then change its size. The state owns its
 * buffers but not the stream.
 */
#include "files/native/riff_stream_state.h"

#include <algorithm>
#include <new>

#include "canvas_io.h"
#include "files/native/riff_rows.h"
#include "tbx_fixed.h"

// Packed records are swapped through their bytes: their fields are not aligned.
void riff_swap_plane_entry(RiffPlaneEntry& e) {
  auto* b = reinterpret_cast<unsigned char*>(&e);
  tbx_swap16(b);
  tbx_swap16(b + 2);
  tbx_swap32(b + 4);
}

void riff_swap_resource_header(RiffResourceHeader& h) {
  auto* b = reinterpret_cast<unsigned char*>(&h);
  tbx_swap32(b);
  tbx_swap32(b + 4);
  tbx_swap16(b + 8);
  tbx_swap16(b + 10);
  tbx_swap32(b + 12);
  tbx_swap16(b + 16);
}

namespace {

// Value-initialised, so the elements start at zero; a failed allocation gives a null pointer
// instead of throwing.
template <typename T>
std::unique_ptr<T[]> zeroed(int32_t count) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<size_t>(count)]());
}

// Buffers for rows of up to 4 x width bytes; false when memory is short (none kept then).
bool allocate_row_buffers(RiffStreamState& s, int32_t width) {
  // Width 0 counts as 1. For width 100, n is 400, the longest record 404 and bytes 420; the two
  // record buffers get 456.
  const int32_t n = 4 * std::max<int32_t>(width, 1);
  const int32_t bytes = riff_largest_record_for(n) + 16;
  auto record = zeroed<uint8_t>(bytes + 36);
  auto run_length = zeroed<uint8_t>(bytes + 36);
  auto previous = zeroed<uint8_t>(bytes);
  auto current = zeroed<uint8_t>(bytes);
  // The state is touched only once all four exist, so after a failure its former buffers still
  // agree with buffer_bytes.
  if (!record || !run_length || !previous || !current) return false;
  s.record = std::move(record);
  s.run_length = std::move(run_length);
  s.previous_row = std::move(previous);
  s.current_row = std::move(current);
  s.buffer_bytes = bytes;
  return true;
}

void write_zero(std::ostream* out) { out->put('\0'); }

}  // namespace

int64_t riff_section_position(const RiffStreamState* s) {
  if (!s) return -1;
  std::streamoff at = -1;
  if (s->out) at = s->out->tellp();
  else if (s->in) at = s->in->tellg();
  return at < 0 ? -1 : static_cast<int64_t>(at) - s->base;
}

void riff_align(RiffStreamState* s) {
  if (!s || !s->out) return;
  const int64_t at = riff_section_position(s);
  if (at >= 0 && (at & 1)) write_zero(s->out);
}

RiffStreamState* riff_begin_section(std::ostream* out, int16_t height, int16_t width, uint16_t plane_kind,
                                    int16_t slots, bool uncompressed, int64_t base) {
  if (height < 0 || width < 0 || slots < 0) return nullptr;
  auto* s = new (std::nothrow) RiffStreamState();
  if (!s) return nullptr;
  s->out = out;
  s->header.height = height;
  s->header.width = width;
  s->header.plane_kind = plane_kind;
  s->plane_height = height;
  s->plane_width = width;
  s->plane_kind = plane_kind;
  s->plane_levels = kRiffLevels;
  s->uncompressed = uncompressed ? 1 : 0;
  // A negative base means the current position, or 0 when there is no stream or it cannot tell its
  // position.
  if (base < 0) {
    const std::streamoff at = out ? static_cast<std::streamoff>(out->tellp()) : -1;
    base = at < 0 ? 0 : at;
  }
  s->base = static_cast<uint32_t>(base);
  s->largest_record = riff_largest_record_for(4 * width);
  // A 0 x 0 section carries no rows: it gets neither buffers nor directory, and slot_count stays
  // 0.
  if (height != 0 || width != 0) {
    if (!allocate_row_buffers(*s, width)) {
      delete s;
      return nullptr;
    }
    if (slots > 0) {
      s->directory = zeroed<RiffPlaneEntry>(slots);
      if (!s->directory) {
        delete s;
        return nullptr;
      }
      s->slot_count = slots;
    }
  }
  return s;
}

void riff_begin_plane(RiffStreamState* s, uint16_t kind, int16_t slot) {
  if (!s) return;
  riff_align(s);
  const int64_t at = riff_section_position(s);
  const uint32_t offset = at < 0 ? 0 : static_cast<uint32_t>(at);
  // Slots 0 to 2 go into the header and, if it has room, the directory too; slot 3 and up exist
  // only in the directory. Offset 0, also stored when the position is unknown, reads back as no
  // plane.
  if (slot >= 0 && slot < 3) s->header.plane_offset[slot] = offset;
  if (slot >= 0 && slot < s->slot_count) s->directory[slot] = RiffPlaneEntry{kind, 0, offset};
  s->plane_kind = kind;
  s->plane_height = s->header.height;
  s->plane_width = s->header.width;
  s->rows_done = 0;
}

void riff_end_resources(RiffStreamState* s) {
  // A section without a resource list gets no terminator.
  if (!s || !s->out || s->header.resource_offset == 0) return;
  const char zero[4] = {0, 0, 0, 0};
  s->out->write(zero, 4);
}

void riff_finish_section(RiffStreamState* s, bool another_follows) {
  if (!s) return;
  std::ostream* out = s->out;
  if (out) {
    if (another_follows) {
      // Padding comes before the position is taken, so that next_offset is even and points past
      // the pad byte.
      riff_align(s);
      const int64_t at = riff_section_position(s);
      s->header.next_offset = at < 0 ? 0 : static_cast<uint32_t>(at);
    }
    // Taken before seeking back to the header, so that later writes continue after the section.
    const std::streamoff end = out->tellp();
    out->flush();
    riffByteSwapHeader(&s->header);
    out->seekp(static_cast<std::streamoff>(s->base));
    out->write(reinterpret_cast<const char*>(&s->header), kRiffHeaderBytes);
    // Back to memory order, because directory_offset is used just below.
    riffByteSwapHeader(&s->header);
    // Up to three slots are fully covered by the header's own offsets. A longer directory is
    // written only if directory_offset was set before this call.
    if (s->slot_count > 3 && s->header.directory_offset != 0) {
      for (int16_t i = 0; i < s->slot_count; ++i) riff_swap_plane_entry(s->directory[i]);
      out->seekp(static_cast<std::streamoff>(s->base) + s->header.directory_offset);
      out->write(reinterpret_cast<const char*>(s->directory.get()),
                 static_cast<std::streamsize>(s->slot_count) * sizeof(RiffPlaneEntry));
      for (int16_t i = 0; i < s->slot_count; ++i) riff_swap_plane_entry(s->directory[i]);
    }
    if (end >= 0) out->seekp(end);
  }
  delete s;
}

namespace {
// Describes the latest riff_open_section call only; each call clears it first.
bool g_open_failed_for_memory = false;
}

bool riff_last_open_failed_for_memory() { return g_open_failed_for_memory; }

RiffStreamState* riff_open_section(std::istream* in, int16_t levels_wanted, uint32_t base) {
  g_open_failed_for_memory = false;
  if (!in) return nullptr;
  auto* s = new (std::nothrow) RiffStreamState();
  if (!s) {
    g_open_failed_for_memory = true;
    return nullptr;
  }
  s->in = in;
  s->base = base;
  in->seekg(static_cast<std::streamoff>(base));
  in->read(reinterpret_cast<char*>(&s->header), kRiffHeaderBytes);
  if (!*in) {
    delete s;
    return nullptr;
  }
  riffByteSwapHeader(&s->header);
  const RiffImageHeader& h = s->header;
  s->plane_height = h.height;
  s->plane_width = h.width;
  s->plane_levels = h.levels;
  s->plane_kind = h.plane_kind;
  if (h.height < 0 || h.width < 0) {
    delete s;
    return nullptr;
  }
  // An empty or shape section is returned with its header alone: no buffers, remapping or code
  // tree. As buffer_bytes is 0, riff_set_plane_geometry allocates the buffers on first use.
  if ((h.height == 0 && h.width == 0) || (h.flags & kRiffShape)) return s;
  // A level count that no table of 256 entries can remap makes the section unreadable.
  if (h.levels < 2 || h.levels > 256) {
    delete s;
    return nullptr;
  }
  for (int i = 0; i < 256; ++i) s->remap_table[i] = static_cast<uint8_t>(std::min(i, 255));
  s->resolution = getPictureResolution(&s->header);
  s->uncompressed = (h.flags & kRiffUncompressed) ? 1 : 0;
  // Skips the level table, so that the stream stands at the code tree: 256 levels take 1024 bytes
  // for kRiffPlaneLevels4 and 256 otherwise.
  if (!(h.flags & kRiffNoLevelTable))
    in->seekg(h.plane_kind == kRiffPlaneLevels4 ? 4 * h.levels : h.levels, std::ios::cur);
  if (levels_wanted != h.levels) {
    s->remap = 1;
    // Scales linearly: from 16 levels to 256, 8 becomes 8 * 255 / 15 = 136 and 15 becomes 255.
    // Values past the last level are capped at 255.
    for (int i = 0; i < 256; ++i)
      s->remap_table[i] = static_cast<uint8_t>(std::min(255, i * (levels_wanted - 1) / (h.levels - 1)));
  }
  // Stored rows are read as they stand: a section saved uncompressed needs no tree, so it opens
  // whether or not the program's default tree can be had.
  if (!s->uncompressed) {
    RiffCodeTables* tables = riff_code_tables();
    if (!tables || !riff_load_code_tree(h.code_nodes >= 1 ? in : nullptr, tables->decode, h.code_nodes)) {
      delete s;
      return nullptr;
    }
  }
  if (!allocate_row_buffers(*s, h.width)) {
    g_open_failed_for_memory = true;
    delete s;
    return nullptr;
  }
  s->largest_record = riff_largest_record_for(4 * h.width);
  return s;
}

bool riff_set_plane_geometry(RiffStreamState* s, int16_t height, int16_t width, int32_t largest_record) {
  if (!s || height < 0 || width < 0) return false;
  // Buffers only grow: a plane narrower than the present ones keeps them.
  if (riff_largest_record_for(4 * width) + 16 > s->buffer_bytes && !allocate_row_buffers(*s, width)) return false;
  s->plane_height = height;
  s->plane_width = width;
  // Keeps a record 16 bytes short of buffer_bytes, whatever length the caller passes.
  s->largest_record = std::min(largest_record, s->buffer_bytes - 16);
  s->rows_done = 0;
  return true;
}

bool riff_select_plane(RiffStreamState* s, int16_t slot) {
  if (!s || !s->in || slot < 0) return false;
  uint32_t offset = 0;
  uint16_t kind = s->header.plane_kind;
  if (slot < 3) {
    offset = s->header.plane_offset[slot];
  } else {
    if (s->header.directory_offset == 0 || s->header.version < kRiffVersionDirectory) return false;
    // An earlier read may have left the stream failed, and seeking would then do nothing.
    s->in->clear();
    // Entries are 8 bytes each, so slot 3 lies 24 bytes into the directory.
    s->in->seekg(static_cast<std::streamoff>(s->base) + s->header.directory_offset +
                 8 * static_cast<std::streamoff>(slot));
    RiffPlaneEntry e;
    s->in->read(reinterpret_cast<char*>(&e), sizeof e);
    if (!*s->in) {
      s->in->clear();
      return false;
    }
    riff_swap_plane_entry(e);
    offset = e.offset;
    kind = e.kind;
  }
  if (offset == 0) return false;
  s->in->clear();
  s->in->seekg(static_cast<std::streamoff>(s->base) + offset);
  s->plane_kind = kind;
  // Returns to the header's size, so riff_set_plane_geometry has to be called after selecting, not
  // before.
  s->plane_height = s->header.height;
  s->plane_width = s->header.width;
  s->largest_record = riff_largest_record_for(4 * s->header.width);
  s->rows_done = 0;
  return true;
}

void riff_close_section(RiffStreamState* s) { delete s; }
