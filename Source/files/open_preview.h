// The open dialog's preview pane: the selected file's size, kind and frame count in three
// lines, and its picture when it keeps one.
#pragma once

#include <cstdint>
#include <string>

#include "files/open_selection.h"
#include "win32_types.h"

// The three lines for a file (empty for a type that has none).
struct OpenPreviewLines {
  std::string size;       // line 1097
  std::string bytes;      // line 1098: the size in KB and the type's description
  std::string frames;     // line 1099
};
OpenPreviewLines open_preview_lines(uint32_t type, int32_t width, int32_t height, int32_t frames);
// The file's width, height and (for movies) frame count by its type's probe; what cannot be read
// keeps the values passed in.
void probe_open_preview_file(uint32_t type, const std::string& path, int32_t* width, int32_t* height,
                             int32_t* frames);
// The picture area's side in pixels: a one-pixel border around the 120-pixel picture.
constexpr int16_t kOpenPreviewSide = 122;
// Redraws the pane for the selected file into the picture area of dc unless it is the one drawn
// last (drawn keeps it; a type no file has forces the next drawing): the file's stored preview
// fitted into the area, or a line saying it has none, and the three lines.
void draw_open_preview(HWND dialog, HDC dc, const RECT& area, const OpenSelection& selection, OpenSelection* drawn);
