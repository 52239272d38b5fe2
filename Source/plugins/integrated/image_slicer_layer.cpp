/*
 * Draws and edits the slice grid that lives in a picture layer, and answers the host's selectors
 * for that layer. The selectors that work on a grid make a ScopedState, attach it to the layer and
 * reach it through current_state(), while the tools' positions between press, drag and release sit
 * apart in slicer_globals(). The new-cut, move-cut and select tools show their progress with XOR
 * highlights, change the cuts or groups in the state, and then have draw_slice_grid paint the
 * whole grid afresh. While the dialog is open the render selector leaves the layer alone, so that
 * those highlights survive.
 */
#include "plugins/integrated/image_slicer_layer.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_plugin.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "effects/documents_folder.h"
#include "plugins/integrated/floater_host_calls.h"
#include "QZStringUTF8.h"

namespace ImageSlicer {

namespace {

int32_t entry_proc(const char* selector, void* message) { return frame().entry(selector, message); }

const FloaterPluginTraits kTraits{kIdentifier,     -1,      kUiKey,  kPictureId, false,          false,
                                  false,           true,    slicer_menu_hit,     slicer_options, slicer_render,
                                  slicer_update_rect, -1,   nullptr, nullptr,    nullptr,        false,
                                  true};

FloaterSelectorMessage* selector_message(PluginMessage* message) {
  return reinterpret_cast<FloaterSelectorMessage*>(message);
}

const FloaterPluginGlobals& suites() { return frame().suites; }

// The state of one selector: made and attached, kept in the one global while the selector runs,
// and destroyed before it returns.
class ScopedState {
 public:
  ScopedState() : state_(new SlicerState()) { current_state() = state_.get(); }
  // The global is cleared before state_ frees the object, so it does not point at a destroyed
  // state. It goes back to null and not to an earlier value, so two of these must not overlap;
  // slicer_render looks for a running state before it makes one.
  ~ScopedState() { current_state() = nullptr; }
  SlicerState& operator*() { return *state_; }
  SlicerState* operator->() { return state_.get(); }

 private:
  std::unique_ptr<SlicerState> state_;
};

SlicerState* state() { return current_state(); }

void invalidate(const ShortRect& rect) {
  if (SlicerState* s = state(); s && s->layer) suites().floater->kmwInvalidateFloaterRect(s->layer, &rect);
}

// The whole grid again, in the layer and on screen.
void redraw_grid() {
  SlicerState* s = state();
  if (!s || !s->layer) return;
  draw_slice_grid(s->layer, s->bounds);
  invalidate(s->bounds);
}

// The dash pattern of a cut line: dashes of the value with two-pixel gaps after every position
// that is a multiple of 5, the phase taken from the position along the line.
void fill_dashes(uint32_t* run, int16_t first, int16_t count, uint32_t value) {
  // The gaps are laid down first and only the dashes written over them. A run from 0 gets dashes
  // at 0, 3 to 5 and 8 to 10, and keeps gaps at 1 to 2 and 6 to 7.
  std::fill(run, run + count, kDashGap);
  for (int32_t x = first; x < first + count;) {
    run[x - first] = value;
    x += x % 5 == 0 ? 3 : 1;
  }
}

// Gives null for an empty run as well as for a failed allocation, so callers need one test.
// Release the run with free_run.
uint32_t* new_run(int32_t count) {
  void* block = nullptr;
  if (count < 1 || suites().block->kmwAllocateBlock(count * static_cast<int32_t>(sizeof(uint32_t)), &block) != 0)
    return nullptr;
  return static_cast<uint32_t*>(block);
}
void free_run(uint32_t* run) {
  if (run) suites().block->kmwDisposeBlock(run);
}

void show_pointer() {
  SlicerGlobals& g = slicer_globals();
  if (g.view) {
    g.view->ShowPointer(g.x, g.y);
    g.view->DrawLoupe(g.x, g.y);
  }
}

// The rubber band of a new or moved cut at the position: both lines of the cut, XORed.
void xor_band(int16_t x, int16_t y) {
  SlicerState* s = state();
  SlicerGlobals& g = slicer_globals();
  if (!s) return;
  if (g.horizontalCuts && y > 0) {
    const auto row = static_cast<int16_t>(s->bounds.top + y);
    xor_layer_row(row, 0, s->width, kHighlight);
    xor_layer_row(static_cast<int16_t>(row - 1), 0, s->width, kHighlight);
    invalidate(ShortRect{static_cast<int16_t>(row - 2), 0, static_cast<int16_t>(row + 1), s->width});
  }
  if (g.verticalCuts && x > 0) {
    const auto column = static_cast<int16_t>(s->bounds.left + x);
    xor_layer_column(0, column, s->height, kHighlight);
    xor_layer_column(0, static_cast<int16_t>(column - 1), s->height, kHighlight);
    invalidate(ShortRect{0, static_cast<int16_t>(column - 2), s->height, static_cast<int16_t>(column + 1)});
  }
}

// The old band has to be taken off at exactly the position it was drawn at, so bandX and bandY are
// updated last. Both at -1 mean that no band is showing.
void move_band(int16_t x, int16_t y) {
  SlicerGlobals& g = slicer_globals();
  if (g.bandX >= 0 || g.bandY >= 0) xor_band(g.bandX, g.bandY);
  xor_band(x, y);
  g.bandX = x;
  g.bandY = y;
}

void drop_band() {
  SlicerGlobals& g = slicer_globals();
  if (g.bandX >= 0 || g.bandY >= 0) xor_band(g.bandX, g.bandY);
  g.bandX = g.bandY = -1;
}

// The cut of the tool's orientation nearest the pointer, with the limits that keep it clear of
// its neighbours and the layer's edges.
void pick_cut() {
  SlicerState* s = state();
  SlicerGlobals& g = slicer_globals();
  const bool rows = g.horizontalCuts;
  const int16_t at = rows ? g.y : g.x;
  g.pickedCut = s->NearestCut(at, rows, false);
  if (g.pickedCut < 0) return;
  // With neighbouring boundaries at 20 and 80 the cut may move from 20 + kCutClearance to 80 -
  // kCutClearance. When no cut was found, the old limits stay, so test pickedCut before using
  // them.
  g.lower = static_cast<int16_t>(s->Boundary(rows, g.pickedCut - 1) + kCutClearance);
  g.upper = static_cast<int16_t>(s->Boundary(rows, g.pickedCut + 1) - kCutClearance);
}

// Call only with a pickedCut that pick_cut has found and with the orientation it was picked in,
// since that decides which list is read.
int16_t picked_position() {
  SlicerState* s = state();
  SlicerGlobals& g = slicer_globals();
  return (g.horizontalCuts ? s->rowCuts : s->columnCuts)->Cut(g.pickedCut);
}

}  // namespace

Plugin::Plugin() : AI_Integrated_Plugin(entry_proc) {}
Plugin::~Plugin() = default;

// Lives as long as the program, unlike the state of a selector, so stale values survive; that is
// why each press sets up the fields its drag and release read.
SlicerGlobals& slicer_globals() {
  static SlicerGlobals g;
  return g;
}

FloaterPluginFrame& frame() {
  static FloaterPluginFrame f(kTraits);
  return f;
}

void SlicerState::Attach(cruiser_plugin* onto) {
  const FloaterPluginGlobals& g = suites();
  layer = onto;
  g.picture->kmwCheckLayer(onto, &layerPicture);
  g.picture->kmwGetLayerSource(onto, &sourcePicture);
  canvas* owner = nullptr;
  g.floater->kmwGetFloaterDocument(onto, &owner);
  if (owner) g.picture->kmwGetPictureSize(owner, &canvasRows, &canvasColumns);
  g.picture->kmwGetDocument(&canvasHandle);
  // origin is the layer's place in the document, which slice_export_rect adds to a slice. bounds
  // is the rectangle the grid is drawn in, and width and height are derived from it, so it must be
  // fetched before them.
  g.floater->kmwGetFloaterBounds(onto, &origin);
  g.floater->kmwGetFloaterSize(onto, &bounds);
  attached = 1;
  width = static_cast<int16_t>(bounds.right - bounds.left);
  height = static_cast<int16_t>(bounds.bottom - bounds.top);
}

// ---------------------------------------------------------------------------------------------

int32_t draw_slice_grid(cruiser_plugin* layer, const ShortRect& rect) {
  SlicerState* s = state();
  if (!s) return kPluginErrorParameter;
  const FloaterPluginGlobals& g = suites();
  g.picture->kmwCheckLayer(layer, &s->layerPicture);
  if (!s->layerPicture) return kPluginErrorParameter;
  const auto across = static_cast<int16_t>(rect.right - rect.left);
  const auto down = static_cast<int16_t>(rect.bottom - rect.top);
  if (across < 1 || down < 1) return 0;
  // One buffer serves both rows and columns, hence the longer of the two sides.
  uint32_t* run = new_run(std::max(across, down));
  if (!run) return kPluginErrorMemory;
  std::fill(run, run + across, kEmptyValue);
  for (int16_t row = rect.top; row < rect.bottom; ++row)
    g.picture->kmwPutPlaneRow(s->layerPicture, kPictureSuiteColour, row, rect.left, across, run);
  for (int32_t k = 1; s->rowCuts && k <= s->rowCuts->Count(); ++k) {
    const int16_t y = s->rowCuts->Cut(k);
    // A cut on rect.bottom itself still counts, because its black line lies one row higher, on the
    // last row of the rectangle.
    if (y < rect.top || y > rect.bottom) continue;
    fill_dashes(run, rect.left, across, kWhiteDash);
    g.picture->kmwPutPlaneRow(s->layerPicture, kPictureSuiteColour, y, rect.left, across, run);
    fill_dashes(run, rect.left, across, kBlackDash);
    g.picture->kmwPutPlaneRow(s->layerPicture, kPictureSuiteColour, static_cast<int16_t>(y - 1), rect.left, across, run);
  }
  for (int32_t k = 1; s->columnCuts && k <= s->columnCuts->Count(); ++k) {
    const int16_t x = s->columnCuts->Cut(k);
    if (x < rect.left || x > rect.right) continue;
    fill_dashes(run, rect.top, down, kWhiteDash);
    g.picture->kmwPutPlaneColumn(s->layerPicture, kPictureSuiteColour, rect.top, x, down, run);
    fill_dashes(run, rect.top, down, kBlackDash);
    g.picture->kmwPutPlaneColumn(s->layerPicture, kPictureSuiteColour, rect.top, static_cast<int16_t>(x - 1), down, run);
  }
  // Inside a merged slice the cut lines between its cells disappear.
  for (int32_t i = 1; s->cells && i <= s->cells->Count(); ++i) {
    const SliceCell* cell = s->cells->At(i);
    // A group carries the index of one of its cells, so this test picks that one cell and handles
    // each merged slice once; unmerged cells have group 0 and never match.
    if (cell->group != i) continue;
    const ShortRect inner = s->SliceInnerRect(static_cast<int16_t>(i));
    const int16_t top = std::max(inner.top, rect.top), bottom = std::min(inner.bottom, rect.bottom);
    const int16_t left = std::max(inner.left, rect.left), right = std::min(inner.right, rect.right);
    if (top > bottom || left > right) continue;
    const auto count = static_cast<int16_t>(right - left + 1);
    std::fill(run, run + count, kMergedInside);
    for (int16_t row = top; row <= bottom; ++row)
      g.picture->kmwPutPlaneRow(s->layerPicture, kPictureSuiteColour, row, left, count, run);
  }
  free_run(run);
  return 0;
}

// The first step of draw_slice_grid alone, without the cuts. It relies on layerPicture having been
// set by Attach or an earlier drawing, and leaves the screen update to the caller.
void clear_layer_rect(const ShortRect& rect) {
  SlicerState* s = state();
  if (!s || !s->layerPicture) return;
  const auto across = static_cast<int16_t>(rect.right - rect.left);
  uint32_t* run = new_run(across);
  if (!run) return;
  std::fill(run, run + across, kEmptyValue);
  for (int16_t row = rect.top; row < rect.bottom; ++row)
    suites().picture->kmwPutPlaneRow(s->layerPicture, kPictureSuiteColour, row, rect.left, across, run);
  free_run(run);
}

// Reads the row, flips it and writes it back, so that the same call again restores the pixels. A
// row outside the layer is ignored, but column and count are passed on unclipped.
void xor_layer_row(int16_t row, int16_t column, int16_t count, uint32_t value) {
  SlicerState* s = state();
  if (!s || !s->layerPicture || row < 0 || row >= s->height) return;
  uint32_t* run = new_run(count);
  if (!run) return;
  const PictureSuite* p = suites().picture;
  p->kmwGetPlaneRow(s->layerPicture, kPictureSuiteColour, row, column, count, run);
  for (int16_t i = 0; i < count; ++i) run[i] ^= value;
  p->kmwPutPlaneRow(s->layerPicture, kPictureSuiteColour, row, column, count, run);
  free_run(run);
}

void xor_layer_column(int16_t row, int16_t column, int16_t count, uint32_t value) {
  SlicerState* s = state();
  if (!s || !s->layerPicture || column < 0 || column >= s->width) return;
  uint32_t* run = new_run(count);
  if (!run) return;
  const PictureSuite* p = suites().picture;
  p->kmwGetPlaneColumn(s->layerPicture, kPictureSuiteColour, row, column, count, run);
  for (int16_t i = 0; i < count; ++i) run[i] ^= value;
  p->kmwPutPlaneColumn(s->layerPicture, kPictureSuiteColour, row, column, count, run);
  free_run(run);
}

// The rectangle is inclusive. The rows take the corners and the columns run only between them,
// because a corner flipped twice would vanish: for rows 10 to 14 the columns cover 11 to 13. A
// frame one row high or one column wide is likewise drawn once, not twice.
void xor_layer_frame(const ShortRect& r, uint32_t value) {
  const auto across = static_cast<int16_t>(r.right - r.left + 1);
  xor_layer_row(r.top, r.left, across, value);
  if (r.bottom != r.top) xor_layer_row(r.bottom, r.left, across, value);
  const auto between = static_cast<int16_t>(r.bottom - r.top - 1);
  if (between > 0) {
    xor_layer_column(static_cast<int16_t>(r.top + 1), r.left, between, value);
    if (r.right != r.left) xor_layer_column(static_cast<int16_t>(r.top + 1), r.right, between, value);
  }
  // Only four strips along the edges are invalidated, since the inside of the frame has not
  // changed.
  constexpr int16_t kStrip = 10;
  const auto bottom = static_cast<int16_t>(r.bottom + 1), right = static_cast<int16_t>(r.right + 1);
  invalidate(ShortRect{r.top, r.left, bottom, static_cast<int16_t>(r.left + kStrip)});
  invalidate(ShortRect{r.top, static_cast<int16_t>(right - kStrip), bottom, right});
  invalidate(ShortRect{r.top, r.left, static_cast<int16_t>(r.top + kStrip), right});
  invalidate(ShortRect{static_cast<int16_t>(bottom - kStrip), r.left, bottom, right});
}

// ---------------------------------------------------------------------------------------------

void slicer_point_from_event(ShortPoint window) {
  SlicerState* s = state();
  SlicerGlobals& g = slicer_globals();
  if (!s) return;
  ShortPoint document{};
  suites().picture->kmwWindowPointToDocument(s->canvasHandle, &window, &document);
  g.x = static_cast<int16_t>(std::clamp<int32_t>(document.h - s->origin.left, 0, std::max(0, s->width - 1)));
  g.y = static_cast<int16_t>(std::clamp<int32_t>(document.v - s->origin.top, 0, std::max(0, s->height - 1)));
}

bool slicer_cut_near_point(int16_t x, int16_t y) {
  SlicerState* s = state();
  const bool rows = slicer_globals().horizontalCuts;
  const int16_t at = rows ? y : x;
  const int16_t k = s->NearestCut(at, rows, false);
  return k >= 1 && std::abs(s->Boundary(rows, k) - at) <= kCutPickDistance;
}

void new_cut_press() {
  SlicerGlobals& g = slicer_globals();
  // Forgets any band of an earlier drag, which move_band would otherwise XOR back into the layer.
  g.bandX = g.bandY = -1;
  move_band(g.x, g.y);
  show_pointer();
}

void new_cut_drag() {
  SlicerGlobals& g = slicer_globals();
  if (g.x != g.bandX || g.y != g.bandY) move_band(g.x, g.y);
  show_pointer();
}

void new_cut_release() {
  SlicerState* s = state();
  SlicerGlobals& g = slicer_globals();
  // The band comes off while the orientation flags and positions it was drawn with still hold. A
  // direction the tool does not cut is passed to AddCuts as 0.
  drop_band();
  show_pointer();
  s->AddCuts(g.verticalCuts ? g.x : int16_t{0}, g.horizontalCuts ? g.y : int16_t{0});
  redraw_grid();
  if (g.view) g.view->RebuildSliceMenu(true);
}

void move_cut_press() {
  SlicerGlobals& g = slicer_globals();
  g.bandX = g.bandY = -1;
  pick_cut();
  if (g.pickedCut < 0) return;
  // The cut where it lies now, highlighted, and the band at the pointer.
  const int16_t at = picked_position();
  if (g.horizontalCuts)
    xor_band(0, at);
  else
    xor_band(at, 0);
  move_band(g.horizontalCuts ? g.x : at, g.horizontalCuts ? at : g.y);
}

void move_cut_drag() {
  SlicerGlobals& g = slicer_globals();
  if (g.pickedCut < 0) return;
  // A reference, so that the limited position goes back into the globals and the band, pointer and
  // loupe agree. With limits 24 and 76 a pointer at 90 becomes 76.
  int16_t& along = g.horizontalCuts ? g.y : g.x;
  along = std::max(g.lower, std::min(along, g.upper));
  if (g.x != g.bandX || g.y != g.bandY) move_band(g.x, g.y);
  show_pointer();
}

void move_cut_release() {
  SlicerState* s = state();
  SlicerGlobals& g = slicer_globals();
  if (g.pickedCut >= 0) {
    int16_t along = g.horizontalCuts ? g.y : g.x;
    along = std::max(g.lower, std::min(along, g.upper));
    (g.horizontalCuts ? s->rowCuts : s->columnCuts)->SetCut(g.pickedCut, along);
  }
  // The band is just forgotten, not XORed away: redraw_grid rewrites the whole grid and the
  // highlights go with it.
  g.bandX = g.bandY = -1;
  g.pickedCut = -1;
  redraw_grid();
  if (g.view) g.view->ShowSliceInfo();
}

void remove_cut_press() {
  SlicerGlobals& g = slicer_globals();
  if (g.view) g.view->SelectSlice(1);
  pick_cut();
}

void remove_cut_release() {
  SlicerState* s = state();
  SlicerGlobals& g = slicer_globals();
  if (g.pickedCut >= 1) {
    if (g.horizontalCuts)
      s->RemoveRowCut(g.pickedCut);
    else
      s->RemoveColumnCut(g.pickedCut);
  }
  g.pickedCut = -1;
  redraw_grid();
  show_pointer();
  if (g.view) {
    g.view->ShowSliceInfo();
    g.view->RebuildSliceMenu(true);
  }
}

// Dissolving is finished at the press, and the flag then makes drag and release do nothing more.
// Otherwise the range starts as the single cell under the pointer, framed by XOR, and pressCell
// stays its fixed end.
void select_tool_press(bool dissolve) {
  SlicerState* s = state();
  SlicerGlobals& g = slicer_globals();
  g.dissolve = dissolve;
  const CellPosition at = s->CellAtPoint(g.x, g.y);
  if (dissolve) {
    if (const SliceCell* cell = s->Cell(at.cell); cell && cell->group != 0) {
      s->Unmerge(cell->group);
      redraw_grid();
      if (g.view) g.view->RebuildSliceMenu(true);
    }
    return;
  }
  g.pressCell = g.rangeCell = at.cell;
  xor_layer_frame(s->RangeInnerRect(g.pressCell, g.rangeCell), kHighlight);
  if (g.view) {
    g.view->SelectSlice(at.cell);
    g.view->ShowSliceInfo();
  }
}

void select_tool_drag() {
  SlicerState* s = state();
  SlicerGlobals& g = slicer_globals();
  if (g.dissolve) return;
  const int16_t under = s->CellAtPoint(g.x, g.y).cell;
  if (under == g.rangeCell) return;
  // The old frame must be flipped off before rangeCell changes, or its rectangle could no longer
  // be worked out.
  xor_layer_frame(s->RangeInnerRect(g.pressCell, g.rangeCell), kHighlight);
  g.rangeCell = under;
  xor_layer_frame(s->RangeInnerRect(g.pressCell, g.rangeCell), kHighlight);
}

void select_tool_release() {
  SlicerState* s = state();
  SlicerGlobals& g = slicer_globals();
  if (g.dissolve) {
    g.dissolve = false;
    return;
  }
  xor_layer_frame(s->RangeInnerRect(g.pressCell, g.rangeCell), kHighlight);
  if (g.pressCell == g.rangeCell) {
    const SliceCell* cell = s->Cell(g.pressCell);
    // A click inside a merged slice selects the whole slice: cell 7 in group 3 selects slice 3. A
    // press and release in different cells merges the range instead.
    const int16_t slice = cell && cell->group != 0 ? cell->group : g.pressCell;
    if (g.view) {
      g.view->SelectSlice(slice);
      g.view->ShowSliceInfo();
    }
  } else {
    s->Merge(g.pressCell, g.rangeCell);
  }
  redraw_grid();
  show_pointer();
  if (g.view) g.view->RebuildSliceMenu(true);
}

// ---------------------------------------------------------------------------------------------

int32_t slicer_menu_hit(PluginMessage* message) {
  FloaterSelectorMessage* m = selector_message(message);
  const FloaterPluginGlobals& g = suites();
  const TQZStringUTF8 name(indexed_string(kLayerStrings, kLayerNameItem));
  // Taken before the layer exists, so that undoing to it after a stopped dialog removes the new
  // layer and its resize together.
  void* mark = newest_undo_record_or_canvas();
  canvas* document = nullptr;
  g.picture->kmwGetDocument(&document);
  if (!document) return kPluginErrorParameter;
  cruiser* current = document->current_layer;
  int16_t rows = 0, columns = 0;
  if (current) {
    rows = static_cast<int16_t>(current->bounds.bottom - current->bounds.top);
    columns = static_cast<int16_t>(current->bounds.right - current->bounds.left);
  } else {
    g.picture->kmwGetPictureSize(document, &rows, &columns);
  }
  const ShortRect place = current ? current->bounds : ShortRect{};
  const int32_t made = g.floater->kmwNewFloater(m->head.plugin_value, &m->layer, &name, kLayerFlags, rows, columns, nullptr);
  if (made != 0) return made;
  if (!m->layer) return kPluginErrorCannot;
  if (current) {
    ShortRect margins{};
    // Moves the new layer onto the current one without changing its size, as opposite margins
    // cancel out. A layer whose top is at 60 over a place whose top is at 40 gets top 20 and
    // bottom -20.
    margins.top = static_cast<int16_t>(m->layer->bounds.top - place.top);
    margins.bottom = static_cast<int16_t>(-margins.top);
    margins.right = static_cast<int16_t>(place.right - m->layer->bounds.right);
    margins.left = static_cast<int16_t>(-margins.right);
    if (margins.top != 0 || margins.right != 0) g.floater->kmwResizeCanvas(m->layer, &margins);
  }

  // Attached only after the resize, so that the state reads the layer's final place and size.
  ScopedState s;
  s->Attach(m->layer);
  // A picture never saved has no folder of its own: its slices go where its file would, the
  // documents folder, and not wherever the program happens to run.
  std::string folder = document->folder_path();
  if (!document->has_file) {
    TQZStringUTF8 documents;
    if (get_documents_folder(documents) == kTbxNoErr) folder = documents.StrGet();
  }
  // The page name is appended directly, so "/work" must become "/work/". An empty folder stays
  // empty and leaves a bare page name.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  pstr_from_bytes(folder, s->imagesFolder);
  std::string page = folder;
  page += indexed_string(kSliceStrings, kDefaultPageItem);
  pstr_from_bytes(page, s->pagePath);
  kmwSetFloaterActiveRect(g.floater, m->layer, &s->bounds);
  // Makes slicer_render return without drawing, so that it does not paint over the tools'
  // highlights while the dialog runs.
  s->dialogOpen = 1;
  if (run_slicer_dialog(m->layer, true) == kPluginStopped) undo_to_record(mark);
  s->dialogOpen = 0;
  return 0;
}

int32_t slicer_options(PluginMessage* message) {
  FloaterSelectorMessage* m = selector_message(message);
  if (!m->layer) return kPluginErrorParameter;
  ScopedState s;
  s->Attach(m->layer);
  s->dialogOpen = 1;
  run_slicer_dialog(m->layer, false);
  s->dialogOpen = 0;
  return 0;
}

int32_t slicer_render(PluginMessage* message) {
  FloaterSelectorMessage* m = selector_message(message);
  if (!m->layer || !m->rect) return kPluginErrorParameter;
  // A running state means the call came from within another selector, so that state is used and no
  // second one made. Otherwise the cuts exist only in the layer's stored data, which has to be
  // loaded before the grid is drawn.
  if (SlicerState* s = state()) {
    if (!s->dialogOpen && s->attached) draw_slice_grid(m->layer, *m->rect);
    return 0;
  }
  ScopedState s;
  s->Attach(m->layer);
  TbxHandle data = nullptr;
  suites().floater->kmwGetFloaterData(m->layer, &data);
  if (!data) return kPluginErrorParameter;
  s->Load(data);
  draw_slice_grid(m->layer, *m->rect);
  return 0;
}

int32_t slicer_update_rect(PluginMessage* message) {
  return answer_changed_part(suites(), selector_message(message));
}

}  // namespace ImageSlicer

namespace {
// Constructed at program start, which is what hands entry_proc to the plugin base class; the
// variable itself is not used by name.
ImageSlicer::Plugin image_slicer_plugin;
}
