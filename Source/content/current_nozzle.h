// The nozzle library's current nozzle (the picture the nozzle selector last chose, its layout and
// display scale) and the loading of it for the image hose, which paints with the loaded nozzle's
// cells. Interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "content/item_library_file.h"

class picture;

// How a nozzle picture is cut into cells: rank 1 to 3 item counts, cell size, and the columns and
// rows the picture's size gives for it.
struct ImageHoseLayout {
  int16_t rank = 1;
  int16_t item_count[3] = {1, 1, 1};
  int16_t cell_height = 0;
  int16_t cell_width = 0;
  int16_t columns = 0;
  int16_t rows = 0;
};

struct CurrentNozzleState {
  unsigned char name[64] = {};  // the item's name, length-prefixed
  ItemRef reference;            // block -1: looked up by name
  picture* nozzle = nullptr;    // owned: the item read from the library, released by the next
  int32_t scale = 0x10000;     // 16.16, 1.0 after every new selection
  ImageHoseLayout layout;
  uint8_t use_brush_grid = 0;
  // The stamp of the library entry the nozzle was chosen from (library_item_stamp), 0 when it
  // came from anywhere else: a refill keeps the nozzle as the user has it while the entry stays.
  uint64_t library_entry = 0;
};
CurrentNozzleState& current_nozzle_state();

// The image-hose caption a nozzle picture carries: "image hose N items (height H, width W)",
// "... N by M items ..." or "... N by M by K items ..." by rank; empty for any other rank.
std::string format_image_hose_caption(const ImageHoseLayout& layout);
// Reads a caption (words in any case, blanks around the brackets and comma optional) into the
// layout and checks it against the picture's size: false for anything else, for a count below 1,
// and when the cells the size gives cannot hold the items. A failed read leaves what it had read
// in the layout.
bool parse_image_hose_caption(const std::string& caption, int16_t picture_width, int16_t picture_height,
                              ImageHoseLayout& layout);

// Columns and rows from the picture's size; false when they do not hold the items of the ranks in
// use, or one of those counts is below 1.
bool fit_image_hose_layout(ImageHoseLayout& layout, int16_t picture_width, int16_t picture_height);

// The current nozzle picture, or null.
picture* current_nozzle_picture();
// Its display scale, 16.16.
int32_t nozzle_scale();
// Makes the picture the library's current nozzle: the clone-source menu marks go and the layout's
// columns and rows follow from its size. The image hose paints with it once it is loaded.
void set_current_nozzle(picture* nozzle);
// "Toggle Nozzle Use Brush Grid": the flag of the loaded nozzle (the hose places its cells on
// the brush grid), recorded as setting 55 and shown on the controls of "Nozzle Use Brush Grid".
void set_nozzle_use_brush_grid(int16_t unused, bool on);
// The flag alone, as a played setting stores it.
void store_nozzle_use_brush_grid(bool on);
