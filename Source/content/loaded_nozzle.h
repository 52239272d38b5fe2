// The nozzle the image hose paints with: a picture cut into the cells of its layout, loaded from
// a nozzle file (asking for the layout when the file carries no caption) or taken from the nozzle
// library's current nozzle; and the load_nozzle session command that names its file. Interface
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "content/current_nozzle.h"

class picture;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kLoadNozzleOpcode = 114;
constexpr int16_t kNozzleLayoutDialog = 1160;
// The layout dialog's fields: cell width, cell height, rank and the three item counts.
constexpr int16_t kLayoutCellWidthItem = 3;
constexpr int16_t kLayoutRankItem = 5;
constexpr int16_t kLayoutFirstCountItem = 6;
constexpr int16_t kLargestLayoutCount = 1000;

struct LoadedNozzle {
  // Owned unless it is the library's current nozzle picture, which its selector owns.
  picture* nozzle = nullptr;
  ImageHoseLayout layout;
  uint8_t use_brush_grid = 0;
  // One row of cell-width pixels each, for the hose's cell copies.
  std::unique_ptr<uint32_t[]> row_buffers[3];
  int16_t buffer_width = 0;
  // The hose's cell-stepping counters of the three ranks, which the engine advances.
  int32_t stepping[3] = {0, 0, 0};
  // Set while the nozzle came from a file: a recording then names the file.
  bool from_file = false;
  std::string file_name;
};
LoadedNozzle& loaded_nozzle();

// Releases the picture (unless the library owns it) and the row buffers: nothing is loaded
// afterwards and the hose has no nozzle.
void release_loaded_nozzle();

// "Load Nozzle": asks for a nozzle file and loads it; a picture without a readable caption gets
// its layout from the layout dialog, written back into the file. True when a nozzle is loaded.
bool load_current_nozzle();
// Loads the named nozzle file from the folder the open dialog last showed, asking for the file
// when it is not there; false (nothing loaded) when it is refused or carries no caption.
bool load_nozzle_file(const unsigned char* file_name);
// The library's current nozzle made the loaded one, with its layout and grid flag; false (after
// alert 11 when memory ran out) when none is loaded afterwards.
bool use_library_nozzle();

// The layout dialog's check of what the user typed, for a picture of that size: the cells must
// divide the picture, the counts lie in 1 to 1000 and the grid hold the items of the rank.
bool layout_entry_acceptable(const ImageHoseLayout& layout, int16_t picture_width, int16_t picture_height);

// The hose starts again at the first cell of each rank. A recording begins so, and so does the
// playback of its nozzle record, which makes a played script lay the pictures it recorded.
void restart_nozzle_stepping();

// A load_nozzle record naming the loaded nozzle's file: to every recording session, or to one.
void record_load_nozzle();
void write_load_nozzle(ScriptSession* session);
bool load_nozzle_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
