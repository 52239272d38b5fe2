// One open movie: its frame-stack file, the document that shows its current frame, the
// onion-skin layers and slots around it, and the one buffer every frame passes through.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "tbx_basics.h"

class canvas;
class layer;
class picture;

// The first 20 bytes of a frame-stack file (little-endian as this program writes it; a
// byte-order flag of 0 means the numbers and the 16- and 32-bit pixels are big-endian).
struct FrameStackHeader {
  uint32_t frame_count = 0;
  int16_t height = 0;
  int16_t width = 0;
  int16_t byte_order = -1;
  int16_t depth_code = 1;
  uint32_t first_frame_offset = 20;
  uint32_t bytes_per_frame = 0;
};

struct OnionSlot {
  TbxHandle thumbnail = nullptr;  // thumbnail height x width pixels; owned
  picture* shown = nullptr;       // not owned
};

constexpr int16_t kMaxOnionSlots = 5;

struct MovieRecord {
  MovieRecord* next = nullptr;
  MovieRecord* prev = nullptr;
  std::fstream stream;
  FrameStackHeader header;
  int16_t thumbnail_height = 0;
  int16_t thumbnail_width = 0;
  canvas* document = nullptr;         // not owned
  layer* onion_layers[4] = {};        // owned
  OnionSlot slots[kMaxOnionSlots];
  TbxHandle frame_buffer = nullptr;   // bytes_per_frame; owned
  std::string path;
  int16_t current_frame = 0;          // frame_count: a new frame past the end
  uint8_t clear_new_frames = 0;
  int16_t slot_count = 0;             // 2 to 5
  int16_t document_slot = 0;
};
