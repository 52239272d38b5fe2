// The source image of a canvas: a hidden clone-source layer that clone brushes and tracing paper
// work from (canvas::set_source_image, canvas::use_open_image), and the two menu commands that
// make one. What the commands need of other subsystems comes through SourceImageHooks.
#pragma once

#include <cstdint>
#include <string>

#include "ShortRect.h"

class canvas;
class cruiser;
class layer;
class picture;

constexpr int16_t kMenuSourceImageSelect = 824;
constexpr int16_t kMenuUseOpenImage = 825;
constexpr uint32_t kSourceImageLayerFlags = 0x4040;  // clone-source layer, hidden

struct SourceImageHooks {
  // Layer commands: take a layer out of its stack; a new image layer on top of the canvas's list
  // over a rectangle, its insertion noted for undo and named; a row of a picture's composite;
  // scale an item about the document origin.
  void (*unlink_layer_from_stack)(canvas* owner, cruiser* item) = nullptr;
  layer* (*create_layer_at_rect)(canvas* owner, const ShortRect& rect, uint32_t fill) = nullptr;
  void (*get_composited_row)(picture* source, int16_t row, int16_t count, uint32_t* out) = nullptr;
  void (*scale_layer_item)(layer* item, float scale, int16_t flags) = nullptr;
  void (*refresh_auto_painting_controls)() = nullptr;
  // Wet paint: dry all of it into the canvas with the wet fringe.
  void (*dry_all_wet_paint)(canvas* owner) = nullptr;
  // Canvas edits and colours: the painting colour, the fill kind and opacity, and the fill
  // without its dialog (kind -1: the stored one, opacity -1.0, not interactive).
  uint32_t (*painting_colour)() = nullptr;
  void (*set_painting_colour)(uint32_t colour) = nullptr;
  int16_t* (*fill_kind)() = nullptr;
  double* (*fill_opacity)() = nullptr;
  void (*run_fill_dialog)(int16_t kind, double opacity, int16_t interactive) = nullptr;
  // Command table: rebuild the document menus.
  void (*rebuild_document_menus)() = nullptr;
  // The file dialog for an image under a title (empty: cancelled), opening it as a picture
  // (released with release()), and opening it as a new document.
  std::string (*choose_image_file)(const std::u16string& title) = nullptr;
  picture* (*open_picture)(const std::string& path) = nullptr;
  canvas* (*open_document)(const std::string& path) = nullptr;
};

SourceImageHooks& source_image_hooks();

// The source-image fit: the scale (at most 1) and the move that centres the scaled layer.
struct SourceImageFit {
  float scale = 1.0f;
  int16_t dh = 0;
  int16_t dv = 0;
};
SourceImageFit fit_source_image(int16_t canvas_width, int16_t canvas_height, int16_t source_width,
                                int16_t source_height);

// The document name of a painting of a file: the name before its last point, then the suffix.
std::string painting_name(const std::string& file_name, const std::string& suffix);

// Menu items 824 and 825.
void source_image_select_command();
void use_open_image_command();
