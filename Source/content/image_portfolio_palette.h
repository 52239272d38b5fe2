// The Image Portfolio palette (palette 34 of the palette list): its window, made hidden at
// start-up and shown from the Window menu, holds the list of the current image-portfolio library
// ("Image List", control 377) with its scroll bar, and the chosen image's thumbnail and name
// ("Current Image", control 379). Layers dragged onto the list go into the portfolio.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "TbxEventRecord.h"

class CImageListBuddy;
class canvas;
class cruiser;
class quickdraw_rect_object;
class scroll_bar_object;
struct TbxWindowRecord;

constexpr int16_t kImagePortfolioPalette = 34;
constexpr int16_t kImagePortfolioPaletteResource = 34;
constexpr int16_t kCurrentImageControl = 379;

// The list control of palette 34's first owner-drawn object named "Image List", or null.
CImageListBuddy* find_image_list_buddy();
CImageListBuddy* image_portfolio_list();
// 1 rows, 2 thumbnails; the list is redrawn when the view changed.
void set_image_list_view(int16_t view);
// The list's minimum, maximum, first visible line and lines in view; all 0 without the list.
void image_list_scroll_info(int32_t* minimum, int32_t* maximum, int32_t* value, int32_t* visible);
// 1 when the click on the list's scroll bar was taken.
int32_t image_list_scroll_click(scroll_bar_object* bar, const TbxEventRecord* event);
// 1 when the chosen image's thumbnail was drawn; the rectangle is framed in grey either way.
int32_t draw_current_image(quickdraw_rect_object* area);
// The palette's window and its list rectangle within the window's port: false when the palette
// has no window or the rectangle lies outside the port.
bool image_portfolio_palette_rect(TbxWindowRecord** window, ShortRect* rect);

// Whether the screen point lies over the palette's list where it shows (the palette shown and
// not covered there).
bool point_over_image_portfolio_list(ShortPoint screen);
// Inverts a 2-pixel patterned frame around the list on the screen; drawn again it goes.
void draw_drop_area_frame();
// The end of a layer drag over the list: the layer goes into the portfolio under the name the
// user gives. Stored, it leaves the document with an undo step (released at once with
// drop_for_good); otherwise it stays where it was. True when the layer left the document.
bool drop_layer_into_image_portfolio(canvas* c, cruiser* item, bool drop_for_good);

// A layer dropped on the palette's list: asked for a name and stored in the portfolio as
// add_layer_to_image_portfolio does (0 nothing done, 1 stored, 2 taken out but not stored).
int16_t drop_layer_on_palette(canvas* c, cruiser* item);

bool open_image_portfolio_palette();
void close_image_portfolio_palette();
// The list's, its scroll bar's and the current image's procedures, registered once at start-up.
void register_image_portfolio_areas();
