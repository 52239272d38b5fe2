// The layer adjuster's press and drag: a double click, a press inside the pixel selection
// (which floats it), the layer under the pointer picked and selected, a copy press that
// duplicates first, the drag that moves the selected layers, and without a layer under the
// pointer the rubber band that selects the layers it meets. Interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "tbx_menu.h"
#include "tools/DocMousePoint.h"

class BrslEditArea;
class canvas;
class cruiser;

// Two presses this close (each coordinate, window pixels) within the double-click time are a
// double click.
constexpr int16_t kDoubleClickDistance = 4;
// Ticks (sixtieths of a second) of the double-click time.
constexpr uint32_t kDoubleClickTicks = 30;
// The first move of a drag needs this many window pixels of travel from the press.
constexpr int16_t kDragThreshold = 5;
// A rubber band smaller than this many screen pixels both ways selects nothing.
constexpr int16_t kRubberBandMinimum = 3;
constexpr int16_t kDuplicateUndoTag = 96;
constexpr int16_t kLayerMoveUndoTag = 32;
// Moving a text inside its layer: the undo tag, and the control that shows whether a drag moves
// the layer (1) or its text (0).
constexpr int16_t kTextMoveUndoTag = 314;
constexpr int16_t kLayerMoveTextControl = 320;
// Coverage (0 to 255) beyond which a pixel outside a text's area counts as on the text.
constexpr uint8_t kTextCoverageHit = 40;
constexpr int16_t kCopyDragCursor = 402;
constexpr int16_t kMoveDragCursor = 224;

// The previous press, for double clicks.
struct LayerAdjusterClickMemory {
  bool remembered = false;
  uint32_t ticks = 0;
  ShortPoint where{};  // window coordinates
};
LayerAdjusterClickMemory& layer_adjuster_click_memory();

// The layer under the press (the current one while layers are not picked by the pointer), or
// null; text_hit: the press is on the text of a text layer (the text moves, not the layer);
// top_group: its outermost group, or the layer itself.
cruiser* pick_layer_at_point(const Vantyr::Brisal::Tools::DocMousePoint& press, bool* text_hit, cruiser** top_group);
// Whether the layer takes a press at the document point: shown, unlocked, not a group, the
// point in its bounds, and for pixel layers hit by their transparency a pixel that shows there
// (and inside or outside the selection as the layer paints).
// A text layer takes it where its text is (text_hit then set, when given) or on a glyph's cell.
bool layer_takes_point(canvas* c, cruiser* item, int32_t h, int32_t v, bool* text_hit);
// The layer adjuster's context menu: after its first count items, the layers under the press
// front to back by name, then the canvas's entry; installed as a pop-up menu.
constexpr int16_t kPickMenuStrings = 400;
constexpr int16_t kPickMenuCanvasItem = 123;
void build_layer_pick_menu(const Vantyr::Brisal::Tools::DocMousePoint& press, TbxMenuHandle menu, int16_t count);
// The first layer of the current canvas, front to back, that a pick may choose and that has the
// name (UTF-8); null when none.
cruiser* find_pickable_layer_by_name(const std::string& text);
// Whether a member of the group is selected: a member's own mark, or at any depth a selected
// member of an image layer or of an open group (whose members stand for it in the selection).
bool group_has_selected_member(const cruiser* group);
// Clears the selection of every member of the item (an image layer or a group), the members'
// own members first, redrawing each member that was selected.
void clear_member_selection(canvas* c, cruiser* item);
// Selects the layer: alone, or added to the selection with extend (extend on a selected layer
// takes it out again and the first selected layer left becomes current).
void select_layer(canvas* c, cruiser* item, bool extend);
// The window rectangle around the layer's outline: its bounds' four corners in the window,
// rounded outward, grown by 4 pixels for groups, shapes, dynamic layers and framed image layers
// being transformed (their handles and frames reach further), by 2 for the rest.
ShortRect layer_outline_view_rect(const BrslEditArea* view, const cruiser* item);
// 1 when the zoom is 100 % or more, else the rounded number of document pixels a screen pixel
// covers.
int16_t zoom_out_step(const BrslEditArea* view);
// The rounded zoom above 100 %, else 1.
int16_t zoom_in_step(const BrslEditArea* view);
// The rectangle's height or width exceeds max(4, the rounded zoom): a drag, not a click.
bool drag_exceeds_threshold(const BrslEditArea* view, const ShortRect& rect);
// A point (vertical, horizontal) clamped into [0, height - margin] x [0, width - margin].
ShortPoint clamp_point_to_picture(const canvas* c, ShortPoint point, int16_t margin);

// The press to its release (taken): copy duplicates what is moved; no_drag only selects;
// skip_selection_test leaves the pixel selection alone. Returns 0.
int32_t layer_adjuster_press(Vantyr::Brisal::Tools::DocMousePoint press, bool copy, bool no_drag,
                             bool skip_selection_test);
// The rubber band from the press: the layers whose bounds meet it are selected (toggled with
// shift).
void rubber_band_select_layers(Vantyr::Brisal::Tools::DocMousePoint& press);
