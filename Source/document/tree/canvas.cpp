/*
 * Sets up a document's empty state, releases what it owns, and carries its paths, its view mapping
 * and its composition overlays. The mapping functions read view.viewTransform, which build_view
 * derives from the two centres, the zoom and the rotation, so a change to one of these needs
 * build_view before the next mapping. Overlay places and sizes are relative to the canvas, so they
 * have to be recomputed when its size changes: rotate_overlays runs while the canvas still has its
 * old size, crop_overlays once it has the new one.
 */
#include "document/tree/canvas.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "app/files/preferences.h"
#include "CEmap.h"
#include "color/CMDocument.h"
#include "color/outlines/outline_cells.h"
#include "color/colour_statistics.h"
#include "document/layers/layers_provider.h"
#include "document/tree/canvas_grid_records.h"
#include "document/tree/document_globals.h"
#include "document/tree/selected_items.h"
#include "document/undo/undo_pool.h"
#include "effects/mosaic/mosaic_render.h"
#include "files/movies/frame_stack_window.h"
#include "files/movies/movie_frames.h"
#include "palettes/ThumbnailCache.h"
#include "selection/commands/saved_selection.h"
#include "selection/mask_channels.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "win32_user.h"
#include "tools/magic_wand_state.h"
#include "view/composition_grids.h"
#include "view/current_grid.h"
#include "view/guides.h"
#include "view/rulers.h"
#include "windows/BrslWinDocWindow.h"

namespace {

// The divine proportion's size is measured against the height when it lies on its side.
bool measured_against_height(const GoldenGridParam& d) { return (d.orientation & 1) != 0; }

// The canvas's size now against its size before margins (positive added, negative cut) changed it;
// false when either has no extent.
struct MarginChange {
  // The first four are sizes in document pixels; left and top tell how far the old content moved
  // within the new canvas.
  double w, h, old_w, old_h, left, top;
};
// The old size is derived from the new one, so the caller must have set width and height first. A
// canvas now 1000 wide that gained 100 on the left and lost 50 on the right was 1000 - 100 + 50 =
// 950 wide.
bool margin_change(const canvas& c, int16_t top, int16_t left, int16_t bottom, int16_t right, MarginChange& m) {
  m.w = c.width;
  m.h = c.height;
  m.old_w = m.w - left - right;
  m.old_h = m.h - top - bottom;
  m.left = left;
  m.top = top;
  return m.w > 0 && m.h > 0 && m.old_w > 0 && m.old_h > 0;
}

// An overlay's centre, kept as fractions of the canvas less 0.5, stays over the same content.
void keep_centre_over_content(const MarginChange& m, double& x, double& y) {
  // Back to old pixels, over by the margin, then to a fraction of the new size. With 200 pixels
  // added left of an 800 wide canvas, a centred overlay (x 0) stands at 400 + 200 = 600 of 1000,
  // so x becomes 0.1.
  x = ((x + 0.5) * m.old_w + m.left) / m.w - 0.5;
  y = ((y + 0.5) * m.old_h + m.top) / m.h - 0.5;
}

// Each overlay keeps its size on the picture: its percentages of the canvas follow the canvas.
void keep_layout_grid_over_content(const MarginChange& m, LayoutGridParam& grid) {
  // A width of 50 percent on an 800 wide canvas is 400 pixels; once the canvas is 1000 wide the
  // factor 0.8 makes it 40 percent, still 400 pixels.
  grid.width *= m.old_w / m.w;
  grid.height *= m.old_h / m.h;
  keep_centre_over_content(m, grid.x, grid.y);
}
// This grid has one size for both directions, so only the side it is measured against may scale
// it.
void keep_golden_grid_over_content(const MarginChange& m, GoldenGridParam& divine) {
  divine.size *= measured_against_height(divine) ? m.old_h / m.h : m.old_w / m.w;
  keep_centre_over_content(m, divine.x, divine.y);
}

}  // namespace

// Each list head is made an empty ring here, because the destructor and the list walks follow its
// links without testing for null.
canvas::canvas() {
  document_changed.owner = this;
  list_head_init(undo_records);
  list_head_init(redo_records);
  list_head_init(mosaic_tiles);
  list_head_init(mosaic_grout);
  list_head_init(channels);
  for (ListHead& h : statistics_lists) list_head_init(h);
  // Only the two middle entries take the preferred unit; the last keeps the 1 of its initialiser.
  resolution_units[1] = resolution_units[2] = default_unit_code();
  file_info = new DocFileInfo;
  colour_document = CMDocument::Create();
  // A zeroed block would name no stroke mode, no speed and no strokes: auto-painting a new
  // canvas would paint nothing.
  AutoPaintingSettings::init(auto_paint_state);
  build_view();
}

canvas::~canvas() {
  Layers::ReleaseDocument(this);
  // The channel rows and the mask channels go while the canvas is whole (the magic wand's block
  // may name a channel).
  free_channel_list(this);
  delete_saved_selection(this);
  // The global must not go on naming a document that is being destroyed.
  if (paint_canvas == this) paint_canvas = nullptr;
  if (is_canvas) {
    if (clone_copy) {
      if (clone_copy->window) {
        clone_copy->window->Close(false);
      } else {
        // A copy without a window has no other owner.
        release_cruiser(clone_copy);
      }
      clone_copy = nullptr;
    }
    delete impasto_map;
    impasto_map = nullptr;
    // The middle block is passed over because the canvas does not own it.
    for (int i : {0, 2}) {
      if (geometry_blocks[i]) tbx_free_block(geometry_blocks[i]);
      geometry_blocks[i] = nullptr;
    }
    free_canvas_mask_reference(this);
    free_undo_list(undo_records);
    free_undo_list(redo_records);
    free_outline_segment_pool(this);
    if (!list_head_empty(mosaic_tiles) || !list_head_empty(mosaic_grout))
      free_mosaic_lists(&mosaic_tiles, &mosaic_grout);
    free_colour_statistics(statistics_lists);
    delete_thumbnail_cache(thumbnails);
    thumbnails = nullptr;
    delete geometry_object;
    geometry_object = nullptr;
    delete file_info;
    file_info = nullptr;
    if (window_handle_data) tbx_free_handle(window_handle_data);
    window_handle_data = nullptr;
    // Owned records the teardown list leaves out; freed here so they do not outlive the document.
    free_rulers(rulers);
    free_guides(guides);
    rulers = nullptr;
    guides = nullptr;
  } else {
    // A canvas never made a document still owns what its constructor made.
    delete file_info;
    file_info = nullptr;
  }
  // The constructor makes this for each canvas, so it goes on both paths, finished document or
  // not.
  delete colour_document;
  colour_document = nullptr;
}

// ---- Names and folders ---------------------------------------------------------------------

void canvas::set_file_name(const std::string& text) { file_name = text; }

// The first byte is the length and the text follows without a terminator, so the string is built
// from a count. Null gives an empty name.
void canvas::set_file_name_from_pstring(const unsigned char* pstr) {
  file_name = pstr ? std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]) : std::string();
}

void canvas::set_folder_path(const std::string& text) {
  folder = text;
  // A text of fewer than two characters counts as no folder; full_path is then the bare file name.
  if (folder.size() < 2) {
    folder.clear();
  } else if (folder.back() != kPathSeparator) {
    folder.push_back(kPathSeparator);
  }
}

// The cut falls at the last separator, and set_folder_path puts that separator back:
// "C:/art/a.png" becomes the folder "C:/art/" and the name "a.png", which full_path joins again
// without adding anything. A path without a separator also clears the folder.
void canvas::set_path(const std::string& path) {
  std::string::size_type cut = path.rfind(kPathSeparator);
  if (cut == std::string::npos) {
    set_folder_path(std::string());
    file_name = path;
    return;
  }
  set_folder_path(path.substr(0, cut));
  file_name = path.substr(cut + 1);
}

// The canvas takes the handle over and frees the one it had. Handing in the handle it already
// holds must not free it, hence the comparison.
void canvas::set_window_handle_data(TbxHandle handle) {
  if (window_handle_data && window_handle_data != handle) tbx_free_handle(window_handle_data);
  window_handle_data = handle;
}

std::string canvas::window_bounds_text() const {
  if (!port) return "0,0,0,0";
  ShortRect r;
  tbx_window_screen_rect(port, kTbxStructureRect, &r);
  // Minimised, the window stands at its icon; it is remembered where it opens again.
  if (HWND native = tbx_get_native_window(port); native && IsIconic(native)) {
    WINDOWPLACEMENT placed{};
    // GetWindowPlacement needs the length filled in beforehand. Should the call fail, r keeps the
    // rectangle read above.
    placed.length = sizeof placed;
    if (GetWindowPlacement(native, &placed)) {
      RECT n = placed.rcNormalPosition;
      // A child window's normal position is relative to its parent's client area, while the text
      // holds screen coordinates; the rectangle is converted as two points.
      MapWindowPoints(GetParent(native), nullptr, reinterpret_cast<POINT*>(&n), 2);
      r = ShortRect{static_cast<int16_t>(n.top), static_cast<int16_t>(n.left), static_cast<int16_t>(n.bottom),
                    static_cast<int16_t>(n.right)};
    }
  }
  char text[64];
  std::snprintf(text, sizeof text, "%d %d %d %d", r.left, r.top, r.right, r.bottom);
  return text;
}

int32_t canvas::invalidate_window() { return window ? window->Invalidate() : 0; }

void canvas::invalidate_rect(const ShortRect& r) {
  if (window) window->InvalidateRect(LongRect{r.left, r.top, r.right, r.bottom});
}

void canvas::update_window_title() {
  if (window) window->Refresh();
}

// The canvas names its stack before the other steps run, and the slots are linked last, when the
// onion layers have been made.
void canvas::attach_to_frame_stack(MovieRecord* stack) {
  frame_stack = stack;
  in_frame_stack = 1;
  create_onion_layers(stack);
  open_frame_stack_window();
  link_onion_slots(stack, this);
}

void canvas::collect_selected() { collect_selected_items(*this, selected_items); }

// ---- View mapping ----------------------------------------------------------------------------

void canvas::build_view() {
  build_view_transform(view.viewTransform, view.docCentre, view.viewCentre, view.zoom,
                       view.rotation);
}

FixedPoint canvas::window_point_to_doc_fixed(ShortPoint p) const {
  return view_point_to_doc(view.viewTransform, p);
}
ShortPoint canvas::window_point_to_doc(ShortPoint p) const {
  return view_point_to_doc_point(view.viewTransform, p);
}
FixedPoint canvas::window_fixed_to_doc_fixed(FixedPoint p) const {
  return view_fixed_to_doc(view.viewTransform, p);
}
FixedPoint canvas::window_vector_to_doc(FixedPoint v) const {
  return view_vector_to_doc(view.viewTransform, v);
}
ShortRect canvas::window_rect_to_doc_rect(const ShortRect& r) const {
  // The leading :: picks the free function; without it the name would find this member, which
  // takes no transform.
  return ::window_rect_to_doc_rect(view.viewTransform, r);
}
ShortPoint canvas::doc_fixed_to_window_point(FixedPoint p) const {
  return doc_fixed_to_view(view.viewTransform, p);
}
ShortPoint canvas::doc_point_to_window(ShortPoint p) const {
  return doc_point_to_view(view.viewTransform, p);
}
FixedPoint canvas::doc_point_to_window_fixed(ShortPoint p) const {
  return doc_point_to_view_fixed(view.viewTransform, p);
}
FixedPoint canvas::doc_fixed_to_window_fixed(FixedPoint p) const {
  return ::doc_fixed_to_view_fixed(view.viewTransform, p);
}
std::array<FixedPoint, 4> canvas::doc_rect_to_window_quad(const ShortRect& r) const {
  return doc_rect_to_view_quad(view.viewTransform, r);
}
ShortRect canvas::doc_rect_to_window_bounds(const ShortRect& r) const {
  return doc_rect_to_window_rect(view.viewTransform, r);
}

// On a rotated view the rectangle becomes a tilted quad, so its upright bounds are what gets
// clipped. A rectangle wholly out of view gives an all-zero result.
ShortRect canvas::doc_rect_to_visible_window_rect(const ShortRect* r) const {
  ShortRect whole{0, 0, height, width};
  ShortRect bounds = quad_bounds_to_rect(doc_rect_to_view_quad(view.viewTransform, r ? *r : whole));
  ShortRect out;
  if (!tbx_intersect_rect(&bounds, &view.viewRect, &out)) out = ShortRect{};
  return out;
}

// The result is y first, then x. Unrotated at zoom 1, x 300 on a canvas 400 wide lies 100 right of
// the centre; in a scroll space 1000 wide it comes out as 500 + 100 = 600.
void canvas::doc_point_to_window_about_centre(FixedPoint p, int32_t out[2]) const {
  // In 24.8 about the canvas centre, through the linear part, then about the scroll space's
  // centre; arithmetic shifts, so that the last step rounds half up on both sides of zero.
  FixedPoint w{(p.x >> 8) - (width / 2) * 256, (p.y >> 8) - (height / 2) * 256};
  view.viewTransform.toWindow.ApplyLinear(w);
  out[1] = (w.x + (view.scrollExtent.right / 2) * 256 + 128) >> 8;
  out[0] = (w.y + (view.scrollExtent.bottom / 2) * 256 + 128) >> 8;
}

// All four corners are mapped because under rotation any of them can be the outermost. The first
// one seeds the result, so out needs no starting values.
void canvas::doc_rect_to_window_bounds_about_centre(const ShortRect* r, int32_t out[4]) const {
  ShortRect rect = r ? *r : ShortRect{0, 0, height, width};
  const int16_t hs[2] = {rect.left, rect.right}, vs[2] = {rect.top, rect.bottom};
  bool first = true;
  for (int16_t v : vs) {
    for (int16_t h : hs) {
      int32_t yx[2];
      doc_point_to_window_about_centre({h * 0x10000, v * 0x10000}, yx);
      if (first || yx[0] < out[0]) out[0] = yx[0];
      if (first || yx[1] < out[1]) out[1] = yx[1];
      if (first || yx[0] > out[2]) out[2] = yx[0];
      if (first || yx[1] > out[3]) out[3] = yx[1];
      first = false;
    }
  }
}

// At half zoom (0x8000) the step is 0x20000, two document pixels for each screen pixel. From zoom
// 1 upwards it stays at one document pixel.
int32_t canvas::doc_step_per_screen_pixel() const {
  return view.zoom < 0x10000 ? tbx_fixed_div(0x10000, view.zoom) : 0x10000;
}

int32_t canvas::inverse_zoom() const { return tbx_fixed_div(0x10000, view.zoom); }

// The product is taken in 64 bits, since a 16-bit value times a 16.16 zoom above 1 can pass the
// 32-bit range.
void canvas::scale_by_zoom(int16_t pair[2]) const {
  for (int i = 0; i < 2; ++i)
    pair[i] = static_cast<int16_t>((static_cast<int64_t>(pair[i]) * view.zoom + 0x8000) / 65536);
}

// The grid lies in document space, so the point goes there, is snapped and comes back. The
// returned window point is rounded to whole pixels; a caller that needs the exact snapped place
// should use doc_out instead of mapping p back.
void canvas::snap_window_point_to_grid(ShortPoint& p, FixedPoint* doc_out) const {
  FixedPoint d = view_point_to_doc(view.viewTransform, p);
  snap_point_to_grid(&d);
  if (doc_out) *doc_out = d;
  p = doc_fixed_to_view(view.viewTransform, d);
}

// ---- Composition overlays ----------------------------------------------------------------------

// The overlays are drawn in the front document's view only.
void canvas::overlays_changed() {
  if (this != current_canvas) return;
  draw_layout_grid_overlay(true);
  draw_divine_proportion_overlay(true);
}

// The angle is in radians, and width and height must still be the old ones: the new size comes
// only through the arguments.
void canvas::rotate_overlays(double angle, int16_t new_width, int16_t new_height) {
  if (!divine_proportion.enabled && !layout_grid.enabled) return;
  const double w0 = width, h0 = height, w1 = new_width, h1 = new_height;
  if (w0 <= 0 || h0 <= 0 || w1 <= 0 || h1 <= 0) return;
  const double c = std::cos(angle), s = std::sin(angle);
  // Turns a centre about the canvas centre in pixels, then recentres it on the new size. For a
  // quarter turn from 400 x 200 to 200 x 400, an overlay at (0.25, 0) lies 100 right of the
  // centre, turns to 100 below it, and ends at (0, 0.25).
  auto move = [&](double& x, double& y) {
    double px = (x + 0.5) * w0 - w0 / 2, py = (y + 0.5) * h0 - h0 / 2;
    double rx = w0 / 2 + px * c - py * s + (w1 - w0) / 2;
    double ry = h0 / 2 + px * s + py * c + (h1 - h0) / 2;
    x = rx / w1 - 0.5;
    y = ry / h1 - 0.5;
  };
  if (layout_grid.enabled) {
    move(layout_grid.x, layout_grid.y);
    layout_grid.width *= w0 / w1;
    layout_grid.height *= h0 / h1;
    // Width and height scale by different factors when the canvas changes its proportions: 50 and
    // 50 percent become 100 and 25 in the quarter turn above, so the cells can no longer count as
    // square.
    if (layout_grid.square_cells && layout_grid.width != layout_grid.height)
      layout_grid.square_cells = 0;
    layout_grid.angle = normalised_angle(layout_grid.angle + angle);
  }
  if (divine_proportion.enabled) {
    move(divine_proportion.x, divine_proportion.y);
    divine_proportion.size *= measured_against_height(divine_proportion) ? h0 / h1 : w0 / w1;
    divine_proportion.angle = normalised_angle(divine_proportion.angle + angle);
  }
  overlays_changed();
}

void canvas::flip_overlays(overlay_flip direction) {
  if (!divine_proportion.enabled && !layout_grid.enabled) return;
  // Orientation after a horizontal and after a vertical flip.
  static constexpr uint8_t kFlipped[8][2] = {{4, 6}, {5, 7}, {6, 4}, {7, 5},
                                             {0, 2}, {1, 3}, {2, 0}, {3, 1}};
  const bool horizontal = direction == overlay_flip_horizontal;
  // Places are measured from the canvas centre, so mirroring is a change of sign.
  if (layout_grid.enabled) (horizontal ? layout_grid.x : layout_grid.y) *= -1.0;
  if (divine_proportion.enabled) {
    (horizontal ? divine_proportion.x : divine_proportion.y) *= -1.0;
    // The table has eight rows, so a larger orientation is left as it is. Each flip undoes itself
    // (0 to 4 and back) and keeps the lowest bit, so the size stays measured against the same
    // side.
    if (divine_proportion.orientation < 8)
      divine_proportion.orientation = kFlipped[divine_proportion.orientation][horizontal ? 0 : 1];
  }
  overlays_changed();
}

void canvas::crop_overlays(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  rescale_golden_grid(this, top, left, bottom, right);
  rescale_layout_grid(this, top, left, bottom, right);
}

// The values change for a document that is not in front as well; only the redraw is kept to the
// current one. A disabled grid keeps its old numbers.
void rescale_golden_grid(canvas* c, int16_t top, int16_t left, int16_t bottom, int16_t right) {
  MarginChange m;
  if (!c || !c->divine_proportion.enabled || !margin_change(*c, top, left, bottom, right, m)) return;
  keep_golden_grid_over_content(m, c->divine_proportion);
  if (c == current_canvas) draw_divine_proportion_overlay(true);
}

void rescale_layout_grid(canvas* c, int16_t top, int16_t left, int16_t bottom, int16_t right) {
  MarginChange m;
  if (!c || !c->layout_grid.enabled || !margin_change(*c, top, left, bottom, right, m)) return;
  keep_layout_grid_over_content(m, c->layout_grid);
  if (c == current_canvas) draw_layout_grid_overlay(true);
}

void canvas::copy_overlays_out(GoldenGridParam& divine, LayoutGridParam& grid) const {
  divine = divine_proportion;
  grid = layout_grid;
}

// The enabled flags come along with the records, so this can show or hide an overlay. Angles are
// normalised here because the records may hold any value.
void canvas::copy_overlays_in(const GoldenGridParam& divine, const LayoutGridParam& grid) {
  divine_proportion = divine;
  layout_grid = grid;
  divine_proportion.angle = normalised_angle(divine_proportion.angle);
  layout_grid.angle = normalised_angle(layout_grid.angle);
  overlays_changed();
}

// The old texture goes before the block is looked at, so a null, unallocated or empty block leaves
// the canvas without one. The bytes are copied and the caller keeps its block.
void set_canvas_paper_texture(canvas* c, TbxHandle block) {
  if (!c) return;
  c->paper_texture.clear();
  if (!block || !*block) return;
  const int32_t size = tbx_get_handle_size(block);
  if (size > 0) c->paper_texture.assign(*block, *block + size);
}
