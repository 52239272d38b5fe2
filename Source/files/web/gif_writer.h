// The blocks of a GIF file as this program writes them: the screen descriptor with the global
// colour table, the looping extension of animations, the graphic control extension, the image
// descriptor, the compressed image data in sub-blocks of up to 255 bytes, and the trailer. Each
// block is one write; a short write leaves the stream failed for the caller's final check.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "files/web/gif_lzw.h"

// One palette entry as the writer takes it: 8 bits per channel.
struct GifColour {
  uint8_t red = 0, green = 0, blue = 0;
};

// colour_bits 1 to 8: the table holds 2^colour_bits entries.
void gif_write_screen(std::ostream& out, const std::vector<GifColour>& palette, int32_t colour_bits, int16_t width,
                      int16_t height, bool transparency, bool interlace, bool extensions);
void gif_write_loop_extension(std::ostream& out, uint16_t loop_count);
void gif_write_graphic_control(std::ostream& out, int32_t disposal, uint16_t delay, int32_t colour_count,
                               bool transparency);
void gif_write_image_descriptor(std::ostream& out, int16_t width, int16_t height, bool interlace);
void gif_write_trailer(std::ostream& out);

// The compressed data of one image: the code size byte, then the rows through the encoder, cut
// into sub-blocks of 255 bytes, the rest and the terminator after the last row.
class GifImageDataWriter {
 public:
  GifImageDataWriter(std::ostream& out, GifLzwEncoder& encoder, int32_t colour_bits, int16_t width);
  // False when the encoder's store cannot take the row's strings.
  bool write_row(const uint8_t* indices, bool last_row);

 private:
  std::ostream& out_;
  GifLzwEncoder& encoder_;
  int32_t code_size_;
  int16_t width_;
  bool first_ = true;
  std::vector<uint8_t> pending_;
};
