// The image slicer dynamic layer: a transparent layer over the document into which the plug-in
// draws a grid of cuts. The slicing lives in the layer's data handle; its dialog edits the grid by
// presses on the document and exports every slice as an image with a web page that puts them
// together again.
#pragma once

#include <cstdint>

#include "plugins/integrated/image_slicer_state.h"
#include "plugins/integrated/integrated_frame.h"
#include "ShortPoint.h"
#include "tbx_basics.h"

namespace ImageSlicer {

class Plugin : public AI_Integrated_Plugin {
 public:
  Plugin();
  ~Plugin() override;
};

constexpr char kIdentifier[] = "QZN Image Slicer Floater";
constexpr char kUiKey[] = "Plugins|Image_Slicer";
constexpr int16_t kPictureId = 15400;
constexpr int16_t kLayerStrings = 15400;  // item 1: the layer's name and the undo step's
constexpr int16_t kLayerNameItem = 1;
constexpr uint32_t kLayerFlags = kFloaterFixedSize;

constexpr uint32_t kEmptyValue = 0xFF000000u;
constexpr uint32_t kWhiteDash = 0x00FFFFFFu;
constexpr uint32_t kBlackDash = 0x00000000u;
constexpr uint32_t kDashGap = 0xADADADADu;
constexpr uint32_t kMergedInside = 0xFFFFFFFFu;
constexpr uint32_t kHighlight = 0xFFFF0000u;
// How near a press must come to a cut to take it, and how near a moved cut may come to its
// neighbours.
constexpr int16_t kCutPickDistance = 3;
constexpr int16_t kCutClearance = 2;

enum : int16_t { kNewCut = 1, kMoveCut = 2, kRemoveCut = 3, kSelect = 4, kDissolve = 5 };

// What the editing interactions ask of the dialog that runs them; every call is optional.
class SlicerView {
 public:
  virtual ~SlicerView() = default;
  virtual void ShowPointer(int16_t x, int16_t y) = 0;
  virtual void DrawLoupe(int16_t x, int16_t y) = 0;
  virtual void ShowSliceInfo() = 0;
  virtual void SelectSlice(int16_t cell) = 0;
  virtual void RebuildSliceMenu(bool force) = 0;
};

// The plug-in's globals while a selector runs.
struct SlicerGlobals {
  bool horizontalCuts = true;
  bool verticalCuts = true;
  TbxWindowRecord* documentWindow = nullptr;
  int16_t x = 0, y = 0;
  int16_t bandX = -1, bandY = -1;  // the rubber band drawn, -1 when none
  int16_t pickedCut = -1;
  int16_t lower = 0, upper = 0;
  int16_t pressCell = 0, rangeCell = 0;
  bool dissolve = false;
  SlicerView* view = nullptr;
  int16_t pageEntries = 0;
  bool pageUpperCase = true;
};
SlicerGlobals& slicer_globals();
FloaterPluginFrame& frame();

int32_t slicer_menu_hit(PluginMessage* message);
int32_t slicer_options(PluginMessage* message);
int32_t slicer_render(PluginMessage* message);
int32_t slicer_update_rect(PluginMessage* message);

// Drawing into the layer's own picture (bottom and right exclusive for the rectangles of the
// first two, inclusive for the frame).
int32_t draw_slice_grid(cruiser_plugin* layer, const ShortRect& rect);
void clear_layer_rect(const ShortRect& rect);
void xor_layer_row(int16_t row, int16_t column, int16_t count, uint32_t value);
void xor_layer_column(int16_t row, int16_t column, int16_t count, uint32_t value);
void xor_layer_frame(const ShortRect& rect, uint32_t value);

// Editing: the window point of an event into the layer, clamped to it.
void slicer_point_from_event(ShortPoint window);
bool slicer_cut_near_point(int16_t x, int16_t y);
void new_cut_press();
void new_cut_drag();
void new_cut_release();
void move_cut_press();
void move_cut_drag();
void move_cut_release();
void remove_cut_press();
void remove_cut_release();
void select_tool_press(bool dissolve);
void select_tool_drag();
void select_tool_release();

// Runs the slicer dialog on the current state; 0 after OK, kPluginStopped after Cancel.
int32_t run_slicer_dialog(cruiser_plugin* layer, bool isNew);

}  // namespace ImageSlicer
