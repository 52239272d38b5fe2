// The separation tables: the one process-wide set of tables, built from a named separation setup
// ('KWEP') and its lattice ('KWMX') in the program's separations file, that turn RGB into
// printing inks (cyan, magenta, yellow and, in four-ink setups, black) and inks back into the RGB
// they print. The file writers separate through them, the colours keep to printable colours with
// them and the ink words of the colour language read them. Interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "tbx_basics.h"

constexpr int16_t kSeparationLatticeMissingMessage = 157;
constexpr int16_t kSeparationSetupMissingMessage = 158;
// The setup the file writers separate with; the colours name theirs by string 190 of list 1.
constexpr const char* kStandardSeparationSetup = "Standard";
constexpr int16_t kSeparationContentKind = 2;

// Loads the setup unless tables are held already. *loaded_by_this_call says whether this call
// loaded them (the caller then frees them with release_separation_tables). False after message 158
// (no such setup) or 157 (no such lattice), or when the tables cannot be built.
bool load_separation_tables(const unsigned char* setup_name, bool* loaded_by_this_call);
bool load_separations(const unsigned char* setup_name);
bool separations_loaded();
void free_separations();
void release_separation_tables(bool loaded_by_this_call);
// Builds every table from a setup and its lattice in memory order (the lattice is rewritten
// through the ink responses and kept); false when memory runs out or a block is too short.
bool build_separation_tables(std::vector<uint8_t> setup, std::vector<uint8_t> lattice);
int separation_ink_count();

// Inks packed as ink 0 in bits 24-31, ink 1 in 16-23, ink 2 in 8-15, ink 3 in 0-7; only the low
// 24 bits of a colour are read. Without tables every ink is 0.
uint32_t rgb_to_inks(uint32_t rgb);
uint32_t rgb_to_inks3(uint32_t rgb);
uint8_t rgb_to_ink(uint32_t rgb, int ink);
// Rows, each reusing the answer for a run of equal colours (out may be the source).
void separate_row_to_inks(const uint32_t* pixels, uint32_t* out, int32_t count);
void separate_channel_row(const uint32_t* pixels, uint8_t* out, int32_t count, int ink);
// Packed inks to the RGB they print (bits 24-31 zero); out may be the source.
void inks_to_rgb_row(const uint32_t* inks, uint32_t* out, int32_t count);
// Coverages 0 ... 32767 of ink 0, 1, 2 (and 3) to the RGB they print.
uint32_t inks3_to_rgb(int32_t a, int32_t b, int32_t c);
uint32_t inks4_to_rgb(int32_t a, int32_t b, int32_t c, int32_t d);
