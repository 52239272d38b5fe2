// New documents: a canvas of the size and paper colour in a window of its own, made current; and
// the New Image dialog that asks for the size.
#pragma once

#include <cstdint>
#include <string>

struct NewImageSettings;

constexpr int16_t kNewImageDialog = 9;

// mode 1 makes the brush creator's scratch pad. An empty name takes the next untitled name.
// False (after the canvas's own alert) when the document could not be made.
bool new_document(int16_t width, int16_t height, double resolution, int16_t width_unit, int16_t height_unit,
                  int16_t resolution_unit, uint32_t paper_color, int16_t mode, const std::string& name);
// The New Image dialog over the settings: its width and height in pixels; true (the settings
// updated) on OK.
bool run_new_image_dialog(NewImageSettings& settings, std::string& name);
