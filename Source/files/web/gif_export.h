// Documents and movies written as GIF files: the still export of one document and the animated
// export of a movie, one image per frame with one palette for all, both with the options kept
// for the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class canvas;

struct GifExportOptions {
  int16_t colour_bits = 6;
  uint8_t colour_set_mode = 0;
  uint8_t dither = 0;
  uint8_t transparency = 0;
  uint8_t grey_transparent = 1;
  uint8_t use_histogram = 1;
  uint8_t interlace = 0;
  uint32_t threshold = 0x40000000;
  uint16_t delay = 0;
  uint8_t disposal = 0;
  uint8_t loop = 0;
  uint16_t loop_count = 0;
};
GifExportOptions& gif_export_options();

constexpr int16_t kGifExportProgressItem = 405;
constexpr int16_t kGifCompressFailedMessage = 411;
constexpr int16_t kGifStoreExhaustedMessage = 412;
constexpr int16_t kGifEmptyDocumentMessage = 43;

// Whether a GIF of the document can leave anything out: only a selection says what a picture
// leaves out (a flat picture's composite marks every pixel as outside), so without one the
// transparency option would empty the image. The options dialog and the writers go by it alike.
bool gif_transparency_possible(const canvas* document);

// The rows of an image in the order they are written: plain, or the four interlace passes.
std::vector<int16_t> gif_row_order(int16_t height, bool interlace);

// 0 on success, 1 after a reported failure.
int16_t gif_save_document(canvas* document, bool show_options, const std::string& map_name);
// The current movie as an animated GIF at the path; 0, 1 after a reported failure, 3 cancelled.
int16_t gif_export_movie(const std::string& path = std::string());
// A plug-in's export settings (bits 9 is colour-set mode) at the standard mask threshold; the
// image maps and looping are switched off, the movie timing is kept.
void gif_set_plugin_options(int16_t bits, uint8_t interlace, uint8_t dither, uint8_t transparency,
                            uint8_t grey_transparent, uint8_t use_histogram);
