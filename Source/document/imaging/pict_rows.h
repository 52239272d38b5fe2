// Rows of a banded direct-pixel picture: one planar, run-length packed row at a time, with the
// band records between bands, and the byte-order conversion of the start block and band records.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "document/imaging/PictStartBlock.h"

// What the picture writer sets up before the first row.
struct PictWriterState {
  int32_t width = 0;            // pixels per row
  std::vector<uint8_t> planar;  // 4 * width bytes
  std::vector<uint8_t> packed;
  int32_t row_count = 0;
  int32_t band_height = 0;
  int32_t total_rows = 0;
  int32_t band_end_row = 0;
  PictStartBlock start{};
};
extern PictWriterState pict_writer;

// Converts every field between host and big-endian order in place (the band record's reserved
// word stays); twice restores the record.
void swap_pict_band_record(PictBandRecord& record);
void swap_pict_start_block(PictStartBlock& block);

// Writes one row of pict_writer.width pixels (0xTTRRGGBB) to the stream and, at the end of a
// band, the next band's record. Returns 0; stream failures show in the stream's state.
int32_t write_pict_row(std::ostream& stream, const uint32_t* pixels);
