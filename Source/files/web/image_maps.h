// Image maps of a web export: the document's linked layers as clickable areas, in a client-side
// map (an HTML file, NAME + "CS.htm") and in the server-side CERN and NCSA formats (NAME +
// "CERN.map", NAME + "NCSA.map"), written into the document's folder. A layer is an area when
// it has a link and its map-area flag; its first area flag gives the shape (rectangle, oval,
// polygon from a shape's contour). The document's own link, with its flag, is the default.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

class canvas;

// Which maps a web export writes beside its image; one set serves the GIF and the JPEG export,
// so setting them in either options dialog sets them for both. Kept for the run.
struct ImageMapFlags {
  uint8_t ncsa = 0;
  uint8_t cern = 0;
  uint8_t client_side = 0;
};
ImageMapFlags& web_image_map_flags();

// The maps the flags ask for, in the order NCSA, CERN, client-side, under map_name (the
// document's own name is put back); each runs only while the ones before it succeeded. 0 or the
// failing writer's result.
int16_t write_flagged_image_maps(canvas* c, const std::string& map_name);

// Each: 0 written; 1 a write failed (message 20 shown, the volume flushed); -1 the file could
// not be created (message 11 shown after the creation's own message).
int16_t write_client_side_image_map(canvas* c);
int16_t write_cern_image_map(canvas* c);
int16_t write_ncsa_image_map(canvas* c);

// The text and CR LF; a failure only sets the stream's state.
void write_text_line(std::ostream& out, const char* text);
