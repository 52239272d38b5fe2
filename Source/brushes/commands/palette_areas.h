// The brush palette's owner-drawn areas: the arrow that opens the palette's menu, the areas that
// show and open the category and variant selectors, and the label naming the current variant.
// Any palette with an area of the same control name gets the same behaviour.
#pragma once

#include <cstdint>

#include "TbxEventRecord.h"

class quickdraw_rect_object;

constexpr int16_t kBrushesPaletteMenuControl = 366;
constexpr int16_t kCurrentBrushControl = 134;
constexpr int16_t kCurrentVariantControl = 353;
constexpr int16_t kCurrentVariantLabelControl = 354;
constexpr int16_t kBrushPaletteId = 1;

int32_t brushes_palette_menu_click(quickdraw_rect_object* area, const TbxEventRecord* event);
int32_t brushes_palette_menu_draw(quickdraw_rect_object* area);
int32_t current_brush_area_click(quickdraw_rect_object* area, const TbxEventRecord* event);
int32_t current_variant_area_click(quickdraw_rect_object* area, const TbxEventRecord* event);
int32_t current_brush_area_draw(quickdraw_rect_object* area);
int32_t current_variant_area_draw(quickdraw_rect_object* area);
int32_t current_variant_label_draw(quickdraw_rect_object* area);
// Registers the procedures of the four areas (and of the look area) by their identifiers.
void register_brush_palette_areas();
