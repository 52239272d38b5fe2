/*
 * Writes the blocks of a GIF stream, each assembled in memory and sent out in one piece. A caller
 * writes the screen first, then any loop extension, then for each image an optional graphic
 * control, the descriptor and the rows through GifImageDataWriter, and last the trailer. The
 * functions do not check that order.
 */
#include "files/web/gif_writer.h"

#include <algorithm>
#include <cstring>

namespace {

void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v & 0xFF));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

void write_block(std::ostream& out, const std::vector<uint8_t>& b) {
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

}  // namespace

void gif_write_screen(std::ostream& out, const std::vector<GifColour>& palette, int32_t colour_bits, int16_t width,
                      int16_t height, bool transparency, bool interlace, bool extensions) {
  // The table written below always has 2^b entries, because a reader derives its length from the
  // packed byte: three colours at 2 bits are followed by one default entry.
  const int32_t b = std::clamp(colour_bits, 1, 8);
  const char* signature = transparency || interlace || extensions ? "GIF89a" : "GIF87a";
  std::vector<uint8_t> block(signature, signature + 6);
  put16(block, static_cast<uint16_t>(width));
  put16(block, static_cast<uint16_t>(height));
  // Bit 0x80 announces the global table and the low three bits hold b - 1, so 8 bits give 0xFF and
  // 1 bit gives 0xF8.
  block.push_back(static_cast<uint8_t>(0xF8 | ((b - 1) & 7)));
  block.push_back(0);
  block.push_back(49);
  write_block(out, block);
  std::vector<uint8_t> table;
  for (int32_t i = 0; i < (1 << b); ++i) {
    const GifColour c = i < static_cast<int32_t>(palette.size()) ? palette[static_cast<size_t>(i)] : GifColour{};
    table.insert(table.end(), {c.red, c.green, c.blue});
  }
  write_block(out, table);
}

void gif_write_loop_extension(std::ostream& out, uint16_t loop_count) {
  std::vector<uint8_t> block{0x21, 0xFF, 0x0B};
  const char* id = "NETSCAPE2.0";
  block.insert(block.end(), id, id + 11);
  block.insert(block.end(), {0x03, 0x01});
  put16(block, loop_count);
  block.push_back(0);
  write_block(out, block);
}

void gif_write_graphic_control(std::ostream& out, int32_t disposal, uint16_t delay, int32_t colour_count,
                               bool transparency) {
  // Disposal sits in bits 2 to 4 and the transparency flag in bit 0: disposal 2 with transparency
  // gives 0x09.
  std::vector<uint8_t> block{0x21, 0xF9, 0x04, static_cast<uint8_t>(((disposal & 7) << 2) | (transparency ? 1 : 0))};
  put16(block, delay);
  // The transparent index is the last palette entry, 255 for 256 colours, so colour_count must
  // match the palette the pixels were mapped with.
  block.push_back(static_cast<uint8_t>(transparency ? colour_count - 1 : 0));
  block.push_back(0);
  write_block(out, block);
}

void gif_write_image_descriptor(std::ostream& out, int16_t width, int16_t height, bool interlace) {
  std::vector<uint8_t> block{0x2C};
  put16(block, 0);
  put16(block, 0);
  put16(block, static_cast<uint16_t>(width));
  put16(block, static_cast<uint16_t>(height));
  // The flag only declares the order; write_row encodes rows as they come, so the caller must
  // supply them interlaced.
  block.push_back(interlace ? 0x40 : 0);
  write_block(out, block);
}

void gif_write_trailer(std::ostream& out) { out.put(0x3B); }

GifImageDataWriter::GifImageDataWriter(std::ostream& out, GifLzwEncoder& encoder, int32_t colour_bits, int16_t width)
    : out_(out), encoder_(encoder), code_size_(std::max(2, colour_bits)), width_(width) {
  pending_.reserve(static_cast<size_t>(width) * 2 + 300);
}

bool GifImageDataWriter::write_row(const uint8_t* indices, bool last_row) {
  if (first_) out_.put(static_cast<char>(code_size_));
  if (!encoder_.encode_row(indices, width_, pending_, code_size_, first_, last_row)) return false;
  first_ = false;
  size_t start = 0;
  // Only full blocks leave here: of 600 pending bytes two blocks take 510, and 90 wait for the
  // next row.
  while (pending_.size() - start >= 255) {
    std::vector<uint8_t> block{255};
    block.insert(block.end(), pending_.begin() + static_cast<std::ptrdiff_t>(start),
                 pending_.begin() + static_cast<std::ptrdiff_t>(start + 255));
    write_block(out_, block);
    start += 255;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start));
  if (last_row) {
    std::vector<uint8_t> block;
    // Fewer than 255 bytes remain, so one length byte suffices. An empty remainder is skipped,
    // since its length 0 would itself be the terminator.
    if (!pending_.empty()) {
      block.push_back(static_cast<uint8_t>(pending_.size()));
      block.insert(block.end(), pending_.begin(), pending_.end());
    }
    block.push_back(0);
    write_block(out_, block);
    pending_.clear();
  }
  return true;
}
