// The section stream state and the section operations of the native format: writing a
// section's header, planes and resource list, and opening a section for reading and finding
// its planes.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>

#include "files/native/riff_format.h"

struct RiffStreamState {
  RiffImageHeader header;  // in memory order
  std::istream* in = nullptr;
  std::ostream* out = nullptr;
  int16_t rows_done = 0;
  int32_t largest_record = 0;  // the longest row record of the section, in bytes
  // Buffers of at least n + 16 bytes (n the widest row's bytes); the record buffer also serves
  // the writer's candidates.
  std::unique_ptr<uint8_t[]> record;
  std::unique_ptr<uint8_t[]> run_length;
  std::unique_ptr<uint8_t[]> previous_row;
  std::unique_ptr<uint8_t[]> current_row;
  int32_t buffer_bytes = 0;  // the size of each buffer
  std::unique_ptr<RiffPlaneEntry[]> directory;  // writer
  int16_t slot_count = 0;
  uint32_t base = 0;
  float resolution = 0.0f;
  // The current plane.
  int16_t plane_height = 0;
  int16_t plane_width = 0;
  int16_t plane_levels = 0;
  uint16_t plane_kind = 0;
  uint8_t uncompressed = 0;
  uint8_t remap = 0;
  uint8_t remap_table[256] = {};
};

// The bytes of one row of the current plane.
inline int32_t riff_row_bytes(const RiffStreamState& s) {
  return riff_kind_is_wide(s.plane_kind) ? 4 * s.plane_width : s.plane_width;
}
// The longest record of a section whose widest rows are n bytes.
inline int32_t riff_largest_record_for(int32_t n) { return (n + 4) & ~1; }
// Sections whose rows would not fit a 16-bit record length are stored uncompressed.
inline bool riff_width_needs_uncompressed(int32_t width) { return riff_largest_record_for(4 * width) > 0xFFFF; }

// ---- Writer ----
// base -1: the stream's current position. Null when memory is short.
RiffStreamState* riff_begin_section(std::ostream* out, int16_t height, int16_t width, uint16_t plane_kind,
                                    int16_t slots, bool uncompressed, int64_t base);
void riff_begin_plane(RiffStreamState* s, uint16_t kind, int16_t slot);
void riff_end_resources(RiffStreamState* s);
// Writes the header (and a directory of more than 3 slots) in file order where they belong,
// returns to the end and frees the state.
void riff_finish_section(RiffStreamState* s, bool another_follows);
// The writer's position relative to the section's base, -1 after a stream failure.
int64_t riff_section_position(const RiffStreamState* s);
// Writes one zero byte when the position relative to the base is odd.
void riff_align(RiffStreamState* s);

// ---- Reader ----
// Null on a short header, a header no reader can use, memory shortage or a bad code tree.
RiffStreamState* riff_open_section(std::istream* in, int16_t levels_wanted, uint32_t base);
// After riff_open_section returned null: true when memory was short, false when the section
// itself could not be used.
bool riff_last_open_failed_for_memory();
bool riff_select_plane(RiffStreamState* s, int16_t slot);
// Sets the plane's geometry (the old wet area reads its plane by the wet rectangle), growing
// the buffers when needed; false when memory is short or the geometry is impossible.
bool riff_set_plane_geometry(RiffStreamState* s, int16_t height, int16_t width, int32_t largest_record);
void riff_close_section(RiffStreamState* s);
