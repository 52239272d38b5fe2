// TIFF files opened as documents: the header, the image directories and the choice of the full
// resolution image, the checks that refuse what cannot be read, the new (or reverted) canvas, its
// embedded colour profile, an alpha sample as a mask channel, and the resolution. Every refusal
// or damage is told by an alert and gives no document; nothing is read or written out of the
// file's or the buffers' bounds whatever the file claims.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

class canvas;

// Items of string list 1.
constexpr int16_t kTiffReadingProgressItem = 27;
constexpr int16_t kTiffNoImageAlert = 36;
constexpr int16_t kTiffCompressionAlert = 37;
constexpr int16_t kTiffDepthAlert = 38;
constexpr int16_t kTiffPlanarAlert = 39;
constexpr int16_t kTiffHeaderAlert = 40;
constexpr int16_t kTiffJpegCompressionAlert = 41;
constexpr int16_t kTiffDamagedStripAlert = 42;
constexpr int16_t kTiffNoCanvasAlert = 73;
constexpr int16_t kTiffPhotometricAlert = 211;
constexpr int16_t kTiffExtraSamplesWarning = 584;

// The new canvas (or the current one refilled with into_current), or null after an alert, a
// cancelled colour-management question or a user abort. placing gives opaque pixels the mask
// byte 0; reference names the current document for colour decisions; interactive lets colour
// management ask. cancelled (when given) tells a cancelled profile question from a failure.
canvas* read_tiff_file(std::istream& in, const std::string& file_name, bool into_current, bool placing,
                       bool reference, bool interactive, bool* cancelled = nullptr);
// The size of the image the reader would read; 0 and 0 when there is none. Shows nothing.
void tiff_probe(std::istream& in, int16_t* height, int16_t* width);
