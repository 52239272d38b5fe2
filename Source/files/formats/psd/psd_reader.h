// Reading layered documents of the PSD format into canvases: the image with its layers, groups,
// layer masks, extra channels, paths, guides and resolution; and the size probe.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

class canvas;

// The last answer to the paths question, recorded with a script's open and put back when it is
// replayed.
extern int16_t remembered_paths_answer;

// The document read from the stream's current position; null after the reader's own message
// (shown only when interactive, the layer-data question always). into_current refills the
// current canvas; placing gives flat pixels the mask byte 0. cancelled (when given) tells a
// cancelled question (profile, CMYK profile, paths or layer data) from a failure.
canvas* read_psd_file(std::istream& in, const std::string& path, bool into_current, bool replaying, bool placing,
                      bool reference, bool interactive, bool* cancelled = nullptr);
// Rows and columns from the header at the stream's position; 0 and 0 for anything else.
void psd_probe_size(std::istream& in, int16_t, int16_t, int16_t, int16_t* height, int16_t* width);
// The sum of the first n 16-bit counts (none for n of 0 or less).
int32_t sum_row_byte_counts(const uint16_t* counts, int16_t n);
// The 16.16 pixel coordinates of a path point (8.24 fractions, vertical first) into a knot's
// anchor (slot 0), leaving handle (1) or the next knot's entering handle (2).
struct FrisketControlPoint;
void psd_path_point_to_fixed(const int32_t* point, FrisketControlPoint* knot, int slot, int32_t height, int32_t width);
