// The colour science of the video-legal limit: per television system, lookup tables that give a
// pixel's luma and two colour-difference values from its gamma-corrected channels, and the
// limiting of a row so that no composite signal rises above the system's limits (chroma at most
// 50 IRE, luma plus chroma at most 120 IRE). Interface thread only.
#pragma once

#include <cstdint>

constexpr int16_t kVideoNtsc = 1;
constexpr int16_t kVideoPal = 2;

// The nine tables of 256 entries; false without memory.
bool alloc_video_legal_tables();
// Fills the tables for the system (any value but 2 counts as NTSC); nothing without tables.
void build_video_legal_tables(int16_t system);
void free_video_legal_tables();
// count pixels of row into out, each legal: unchanged, or its red, green and blue scaled by one
// common factor; the top byte kept. Nothing without tables.
void legalize_video_row(const uint32_t* row, uint32_t* out, int32_t count);
