// Reading PICT files: the picture is played by the Toolbox layer's picture drawing into an
// offscreen 32-bit map band by band, its data fed from the file through a read procedure; the
// rows land in the canvas, and any alpha the picture drew becomes a mask channel.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

class canvas;

constexpr int16_t kPictReadingProgressItem = 29;
constexpr int32_t kPictDataStart = 522;  // the first opcode, after picSize and picFrame
constexpr uint32_t kPictPaper = 0x00FFFFFF;

// The read under way; the read procedure has no other way to find its stream.
struct PictReadState {
  std::istream* stream = nullptr;
  int32_t delivered = 0;
  int32_t expected = 0;
  int16_t shift = 0;
};
PictReadState& pict_read_state();

// The canvas of the picture (into_current: the current canvas takes it), or null after an
// alert. placing is accepted and has no effect: a picture brings no mask bytes of its own.
canvas* read_pict_file(std::istream& in, const std::string& name, bool into_current, bool placing);
// The picture's height and width: the extended header's source rectangle when it has one, else
// its frame. Nothing checked.
void probe_pict_file(std::istream& in, int16_t* height, int16_t* width);
// The read procedure of the playback: the next byte_count bytes of the file, or the end of the
// picture once the file has run out.
void pict_read_bottleneck(void* destination, int16_t byte_count);
