// Inside the layer: which font a port's text settings mean, and the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "TbxCGrafPort.h"

#include <memory>
#include <string>

#include "font.h"

namespace tbx {

constexpr int32_t kDefaultTextSize = 12;

// The family a font number names ("" = the interface face).
std::string family_of_number(int16_t font_number);
int32_t text_size_of(const TbxCGrafPort* port);
// The port's font: family of its number, its size as the em height, bold from its style.
std::shared_ptr<plat::Font> font_of_port(const TbxCGrafPort* port);
// The extra pixels after every character of the port's text (tbx_set_char_extra), 0 unset.
int16_t char_extra_of(const TbxCGrafPort* port);
// The main screen's size: the display backend's when there is one, else the headless default.
void screen_size(int16_t* width, int16_t* height);
// The screens' rectangles in global coordinates, the main screen first.
std::vector<ShortRect> screen_rects();

}  // namespace tbx
