// The separation tables of the EPS export: a grid of ink amounts over the RGB cube, read from
// the 'SEPT' resource of the given name, and the conversion of pixel rows into ink values by
// trilinear lookup in it.
//
// The resource: a big-endian 16-bit ink count (3: cyan, magenta, yellow; 4: and black), a
// big-endian 16-bit grid size n (2 ... 64), then n * n * n entries of one byte per ink (255 =
// full ink), red varying slowest and blue fastest; the grid points lie at i * 255 / (n - 1).
#pragma once

#include <cstdint>

constexpr uint32_t kSeparationResourceType = 0x53455054;  // 'SEPT'
constexpr int16_t kSeparationMissingMessage = 157;
constexpr int16_t kSeparationDamagedMessage = 158;

// True when the tables are present: already loaded (*loaded_by_this_call false) or loaded now
// from the resource named name (a length-prefixed string; *loaded_by_this_call true). False
// after message 157 (no such resource) or 158 (the resource is damaged or memory is short).
bool load_separation_tables(const unsigned char* name, bool* loaded_by_this_call);
// Frees the tables when the flag says this caller loaded them; nothing otherwise.
void release_separation_tables(bool loaded_by_this_call);
bool separation_tables_loaded();
// n pixels 0x..RRGGBB (top byte ignored) into ink values: cyan in bits 24-31, magenta 16-23,
// yellow 8-15, black 0-7 (three-ink tables give black 0). out may be pixels. A colour equal to
// the previous one reuses its answer.
void separate_row_to_inks(const uint32_t* pixels, uint32_t* out, int32_t n);
// One ink of n pixels as bytes: 0 cyan, 1 magenta, 2 yellow, 3 black (0 without the tables).
void separate_channel_row(const uint32_t* pixels, uint8_t* out, int32_t n, int ink);
