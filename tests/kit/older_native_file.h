// Native files made by hand for tests that read what the writer no longer writes: a canvas
// section of plane kind 0, uncompressed, and a file of an earlier version whose canvas section
// keeps the canvas's paths among its resources.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "document/tree/ListNode.h"
#include "files/native/riff_resources.h"
#include "files/native/riff_rows.h"
#include "files/native/riff_stream_state.h"
#include "selection/friskets/frisket_list_image.h"
#include "tbx_memory.h"

namespace testkit {

// Ready for its rows: bytes v read as 255 - v, grey.
inline RiffStreamState* begin_grey_section(std::stringstream& out, int16_t height, int16_t width) {
  RiffStreamState* s = riff_begin_section(&out, height, width, kRiffPlaneGrey, 5, true, 0);
  s->header.version = kRiffVersionPlanes;
  s->header.flags = kRiffCanvasSection | kRiffUncompressed;
  s->header.levels = 256;
  s->header.directory_offset = 320;
  s->header.resolution_high = 72;
  out.write(reinterpret_cast<const char*>(&s->header), 64);
  for (int i = 0; i < 256; ++i) out.put(static_cast<char>(i));
  out.write(std::string(40, '\0').data(), 40);
  riff_begin_plane(s, kRiffPlaneGrey, 0);
  return s;
}

// White rows, then the paths as the canvas's 'KWKT' resource.
inline std::string older_file_with_canvas_paths(int16_t height, int16_t width, ListHead& paths) {
  std::stringstream out;
  RiffStreamState* s = begin_grey_section(out, height, width);
  const std::vector<uint8_t> row(static_cast<size_t>(width), 0);
  for (int16_t y = 0; y < height; ++y) riff_write_row(s, row.data());
  TbxHandle image = make_frisket_list_image(paths, 0, true);
  riff_write_handle_resource(s, image, fourcc("KWKT"), 0, nullptr);
  tbx_free_handle(image);
  riff_end_resources(s);
  riff_finish_section(s, false);
  return out.str();
}

}  // namespace testkit
