/*
 * Draws the ground of a canvas as a plain colour, a pattern, a checkerboard or a scaled copy of
 * another open document. The commands record their choice in one shared state, and draw_background
 * then settles the canvas, draws the chosen ground and updates the whole canvas area. The same
 * state decides which menu items are ticked and lets a later command repeat the last background.
 * Image choices are item numbers in a submenu built from the window list, so building the submenu
 * and looking up a choice must walk that list by the same rule.
 */
#include "RarozOda/views/brush_creator_background.h"

#include <vector>

#include "TbxWindowRecord.h"
#include "app/frame/main_window_handlers.h"
#include "app/frame/menu_bars.h"
#include "app/text/string_lists.h"
#include "color/colour_picker.h"
#include "color/current_colours.h"
#include "commands/CommandBarManager.h"
#include "commands/CommandInvocation.h"
#include "commands/MenuItemUpdateRecord.h"
#include "commands/command_table.h"
#include "commands/menu_item_refs.h"
#include "commands/menu_state.h"
#include "content/pattern_palette.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/database_rects.h"
#include "effects/fill_command.h"
#include "effects/fill_settings.h"
#include "effects/impasto_surface.h"
#include "effects/wet_layer_drying.h"
#include "paint/composited_sampling.h"
#include "paint/picture_sampling.h"
#include "selection/floating_selections.h"
#include "tbx_window.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int16_t kStrings = 800;
constexpr int16_t kColourPrompt = 19;
constexpr int16_t kColourPlane = 0;
constexpr int16_t kPatternFillSource = 2;
constexpr const char* kSubmenuName = "MenuFile|Background_Image";
constexpr const char* kImageCommandName = "RarozOda|SetBackgroundImage";
const unsigned char kBlankItem[] = "\x01 ";

// The fill's three globals, as a background found them, put back however it ends.
class FillGlobalsKept {
 public:
  // The constructor only reads the globals, so an instance must exist before colour_fill changes
  // them. The destructor also runs on the early return in draw_background.
  FillGlobalsKept() : colour_(painting_colour()), source_(fill_with_setting), opacity_(fill_opacity_setting) {}
  ~FillGlobalsKept() {
    set_painting_colour(colour_);
    fill_with_setting = source_;
    fill_opacity_setting = opacity_;
  }
  FillGlobalsKept(const FillGlobalsKept&) = delete;
  FillGlobalsKept& operator=(const FillGlobalsKept&) = delete;

 private:
  uint32_t colour_;
  int16_t source_;
  double opacity_;
};

// The fill works on the current document; a background drawn into another canvas makes it the
// current one for that fill only.
class CurrentCanvasFor {
 public:
  explicit CurrentCanvasFor(canvas* c) : kept_(current_canvas) { current_canvas = c; }
  ~CurrentCanvasFor() { current_canvas = kept_; }
  CurrentCanvasFor(const CurrentCanvasFor&) = delete;
  CurrentCanvasFor& operator=(const CurrentCanvasFor&) = delete;

 private:
  canvas* kept_;
};

// Whatever floats over the canvas and its wet paint go into its pixels first, and the surface
// is flattened, so that the new ground is all that shows. False when the wet paint could not be
// dried whole (the drying has said so): no ground is drawn over it then.
bool prepare_canvas(canvas* c) {
  uint8_t ask = 0;
  // Drying comes first because it is the step that can fail: on failure the floating layers have
  // not been dropped and the depth has not been cleared.
  if (!dry_digital_wet_layer(c, &ask, false)) return false;
  drop_selected_layers(c, true);
  // The clearing call takes no canvas, so it is made only when the canvas being prepared is the
  // current one.
  if (c == current_canvas) clear_impasto_depth();
  return true;
}

void redraw_canvas(canvas* c) { update_canvas_area(c, ShortRect{0, 0, c->height, c->width}); }

void colour_fill(canvas* c) {
  BrushCreatorBackground& s = brush_creator_background();
  // The top byte is dropped from the fill colour, so 0xFFFFFFFF gives the paper 0x00FFFFFF, which
  // is white. This happens before the source is tested, so a pattern background sets the paper
  // colour too.
  c->paper_colour = s.fill_colour & 0x00FFFFFF;
  set_painting_colour(s.fill_colour & 0x00FFFFFF);
  fill_opacity_setting = 1.0;
  if (s.fill_source == kPatternFillSource) {
    // The fill's source 2 is the clone source here: the pattern is tiled over the canvas itself.
    const size_t width = static_cast<size_t>(c->width > 0 ? c->width : 0);
    // Negative sides were taken as 0, since converting them to size_t would ask for a huge buffer.
    // An empty buffer ends the work before anything is drawn.
    std::vector<uint32_t> tiles(width * static_cast<size_t>(c->height > 0 ? c->height : 0));
    if (tiles.empty()) return;
    draw_current_pattern(tiles.data(), c->height, c->width);
    // The buffer holds whole rows one after another: in a canvas 100 wide, the pixel at x 3, y 2
    // is entry 203.
    for (int16_t y = 0; y < c->height; ++y)
      for (int16_t x = 0; x < c->width; ++x)
        put_plane_pixel(c, kColourPlane, x, y, tiles[static_cast<size_t>(y) * width + static_cast<size_t>(x)] & 0x00FFFFFF);
    return;
  }
  fill_with_setting = s.fill_source;
  CurrentCanvasFor current(c);
  run_fill(s.fill_source, false);
}

TbxWindowRecord* next_window(TbxWindowRecord* w) { return w != nullptr ? w->nextWindow : nullptr; }

// The documents a background image can come from, in window-list order from the head: every
// window with an edit area, the brush creator's own excepted.
std::vector<TbxWindowRecord*> image_source_windows(TbxWindowRecord* head) {
  std::vector<TbxWindowRecord*> out;
  for (TbxWindowRecord* w = head; w != nullptr; w = next_window(w)) {
    const BrslEditArea* area = edit_area_for_window(w);
    if (area != nullptr && !area->IsBrushCreator()) out.push_back(w);
  }
  return out;
}

// The given pointer is only compared and never followed, so it may belong to a window that has
// since closed. Null matches nothing and gives false.
bool window_still_open(TbxWindowRecord* window) {
  for (TbxWindowRecord* w = tbx::first_window(); w != nullptr; w = next_window(w))
    if (w == window) return true;
  return false;
}

// The head the submenu was last built from, while it is still in the window list: a document
// closed since then would start the walk in a window that no longer exists.
TbxWindowRecord* source_list_head() {
  TbxWindowRecord* head = brush_creator_background().window_list_head;
  return head != nullptr && window_still_open(head) ? head : tbx::first_window();
}

// The document in the window's handler record is preferred; the edit area's canvas is the
// fallback, and a window with neither gives null.
canvas* canvas_of_window(TbxWindowRecord* window) {
  if (WindowHandlerRecord* record = get_window_handlers(window); record != nullptr && record->document != nullptr)
    return record->document;
  BrslEditArea* area = edit_area_for_window(window);
  return area != nullptr ? area->GetCanvas() : nullptr;
}

// Nearest-neighbour scaling of the whole source document to the canvas; the aspect is not kept.
void draw_image(canvas* c, TbxWindowRecord* source_window) {
  canvas* source = source_window != nullptr ? canvas_of_window(source_window) : nullptr;
  // A canvas cannot be its own source, because the loop would read pixels it has already
  // overwritten. The size test also keeps zero out of the divisions below.
  if (source == nullptr || source == c || c->width < 1 || c->height < 1) return;
  const double sw = source->width, sh = source->height, dw = c->width, dh = c->height;
  for (int16_t i = 0; i < c->height; ++i) {
    const auto v = static_cast<int16_t>(static_cast<int32_t>(i * sh / dh));
    for (int16_t j = 0; j < c->width; ++j) {
      // Rounding down keeps the sample inside the source: from 800 wide to 200 wide, column 10
      // reads column 40 and the last column, 199, reads 796.
      const auto h = static_cast<int16_t>(static_cast<int32_t>(j * sw / dw));
      put_plane_pixel(c, kColourPlane, j, i, sample_composited_pixel(source, h, v));
    }
  }
}

void draw_background(canvas* c, int16_t mode, int16_t fill_source) {
  BrushCreatorBackground& s = brush_creator_background();
  FillGlobalsKept kept;
  // Mode and source are recorded before the canvas is prepared, so they stay chosen even when
  // drying fails and nothing is drawn.
  s.mode = mode;
  s.fill_source = fill_source;
  if (!prepare_canvas(c)) return;
  if (mode == kBackgroundCheckerboard) {
    fill_checkerboard(c, kColourPlane, kCheckerboardLight, kCheckerboardDark, kCheckerboardSquare);
  } else if (mode == kBackgroundImage) {
    // The chosen document may have closed since it was picked. The canvas then keeps its prepared
    // pixels and is still redrawn.
    if (window_still_open(s.chosen_document_window)) draw_image(c, s.chosen_document_window);
  } else {
    colour_fill(c);
  }
  redraw_canvas(c);
}

void choose_colour(canvas* c) {
  BrushCreatorBackground& s = brush_creator_background();
  unsigned char prompt[256] = {};
  get_indexed_pstring(prompt, kStrings, kColourPrompt);
  uint32_t answer = 0;
  // A cancelled dialog changes nothing. An accepted colour is always remembered, but the canvas is
  // redrawn only if a plain colour is its present ground.
  if (!ask_user_for_color(c->paper_colour & 0x00FFFFFF, &answer, prompt)) return;
  s.chosen_colour = answer & 0x00FFFFFF;
  s.fill_colour = s.chosen_colour;
  if (s.mode == kBackgroundColour) draw_background(c, kBackgroundColour, 0);
}

// The default update runs first. The tick is then touched only when the record, the menus as a
// whole and the item itself are all enabled; otherwise it stays as the default update left it.
void check_item_while(const MenuItemUpdateRecord* record, bool checked) {
  default_update_menu_item(record);
  if (!record || !record->enabled || main_menus_disabled()) return;
  TbxMenuHandle menu = tbx_find_menu(record->menu_id);
  if (!menu || !tbx_is_menu_item_enabled(menu, record->item)) return;
  tbx_check_menu_item(menu, record->item, checked);
}

}  // namespace

BrushCreatorBackground& brush_creator_background() {
  static BrushCreatorBackground state;
  return state;
}

void run_background_command(int16_t item, canvas* c) {
  // Without a canvas the command ends before the state changes, unlike set_background_image, which
  // records the choice for later.
  if (c == nullptr) return;
  BrushCreatorBackground& s = brush_creator_background();
  switch (item) {
    case kBackgroundNoneItem:
      // White goes into fill_colour alone; chosen_colour keeps the user's colour, and the colour
      // item below copies it back.
      s.fill_colour = 0xFFFFFFFF;
      draw_background(c, kBackgroundNone, 0);
      return;
    case kBackgroundColourItem:
      s.fill_colour = s.chosen_colour;
      draw_background(c, kBackgroundColour, 0);
      return;
    case kBackgroundCheckerboardItem: draw_background(c, kBackgroundCheckerboard, 0); return;
    case kBackgroundPatternItem: draw_background(c, kBackgroundPattern, kPatternFillSource); return;
    case kBackgroundSelectColourItem: choose_colour(c); return;
    // Any other item number draws the last recorded mode and source again.
    default: draw_background(c, s.mode, s.fill_source); return;
  }
}

void set_background_image(int16_t index, canvas* c) {
  BrushCreatorBackground& s = brush_creator_background();
  // The old choice is cleared before the index is checked, so an index out of range leaves no
  // document to draw from.
  s.chosen_document_window = nullptr;
  const std::vector<TbxWindowRecord*> sources = image_source_windows(source_list_head());
  if (index < 1 || static_cast<size_t>(index) > sources.size()) return;
  s.chosen_document_index = index;
  // Items count from 1, so item 3 takes sources[2].
  s.chosen_document_window = sources[static_cast<size_t>(index - 1)];
  if (c == nullptr) {
    s.mode = kBackgroundImage;
    s.fill_source = 0;
    return;
  }
  draw_background(c, kBackgroundImage, 0);
}

void set_brush_creator_background_image_command(CommandInvocation* invocation) {
  // The item number serves directly as the index, because the submenu has one item per source
  // window and nothing else.
  if (invocation != nullptr) set_background_image(invocation->item, current_canvas);
}

void rebuild_background_image_menu(TbxWindowRecord* first_window) {
  BrushCreatorBackground& s = brush_creator_background();
  // The head is kept so that source_list_head can start a later lookup from the same window as
  // this build.
  s.window_list_head = first_window;
  s.submenu = menu_item_ref_by_name(kSubmenuName).menu;
  if (s.submenu != nullptr) {
    while (tbx_count_menu_items(s.submenu) > 0) tbx_delete_menu_item(s.submenu, tbx_count_menu_items(s.submenu));
    const ItemData* command = find_item_data_by_name(kImageCommandName);
    for (TbxWindowRecord* w : image_source_windows(first_window)) {
      // The item is added as a single space and gets its title once the new count has given its
      // number.
      tbx_append_menu_item(s.submenu, kBlankItem);
      const int16_t item = tbx_count_menu_items(s.submenu);
      unsigned char title[256] = {};
      tbx_get_window_title(w, title);
      tbx_set_menu_item_text(s.submenu, item, title);
      if (command != nullptr) {
        // Every item carries the same command tag; only the item number tells the documents apart.
        const uint32_t tag = item_data_tag(command);
        tbx_attach_menu_item_data(s.submenu, item, kCommandPropertyCreator, kCommandPropertyTag, sizeof tag, &tag);
      }
    }
  }
  // Items start at 1, so index 0 leaves no image item ticked until one is chosen from the new
  // list. The mode and the chosen window are left alone.
  s.chosen_document_index = 0;
}

int32_t get_background_color() { return static_cast<int32_t>(brush_creator_background().chosen_colour); }

// Only the remembered colour changes and nothing is drawn. The value is stored whole; colour_fill
// drops its top byte once the colour item has copied it to fill_colour.
void set_background_color(int32_t color) { brush_creator_background().chosen_colour = static_cast<uint32_t>(color); }

void update_background_none_item(const MenuItemUpdateRecord* record) {
  check_item_while(record, brush_creator_background().mode == kBackgroundNone);
}

void update_background_color_item(const MenuItemUpdateRecord* record) {
  check_item_while(record, brush_creator_background().mode == kBackgroundColour);
}

void update_background_checkerboard_item(const MenuItemUpdateRecord* record) {
  check_item_while(record, brush_creator_background().mode == kBackgroundCheckerboard);
}

void update_background_pattern_item(const MenuItemUpdateRecord* record) {
  check_item_while(record, brush_creator_background().mode == kBackgroundPattern);
}

void update_background_image_item(const MenuItemUpdateRecord* record) {
  const BrushCreatorBackground& s = brush_creator_background();
  // Both conditions are needed: the index outlives a change to another mode, and in image mode
  // only the chosen document's item may be ticked.
  check_item_while(record, s.mode == kBackgroundImage && record != nullptr && record->item == s.chosen_document_index);
}
