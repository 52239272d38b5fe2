// One open document: a picture whose planes are the background image and whose children are the
// layers, with everything the document owns beside them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "brushes/auto_painting_settings.h"
#include "document/tree/CanvasSelectionState.h"
#include "windows/view/CanvasViewState.h"
#include "document/tree/GoldenGridParam.h"
#include "document/tree/DocFileInfo.h"
#include "document/tree/LayoutGridParam.h"
#include "document/tree/picture.h"
#include "tbx_basics.h"

class BLEventHandler;
class BrslWinDocWindow;
class CEmap;
class CMDocument;
class ICMProfile;
class ICMTransform;
class ThumbnailCache;
struct ChannelEntry;
struct MovieRecord;
struct GuideSet;
struct RulerRecord;
struct TbxWindowRecord;

// A byte in a record of four, so that callers can hand the flag over by address.
struct DocumentChangedRecord {
  uint8_t changed = 0;
  uint8_t reserved[3] = {0, 0, 0};
  // Counts every marking, also of a document already changed: a copy taken at one count holds
  // the document for as long as the count stays.
  uint32_t marks = 0;
  // The document whose flag this is, so that a marking reaches its thumbnails when another
  // document is in front.
  class canvas* owner = nullptr;
};

// An object another subsystem keeps with the canvas geometry code; deleted with the canvas.
class CanvasGeometryObject {
 public:
  virtual ~CanvasGeometryObject() = default;
};

enum overlay_flip : int16_t { overlay_flip_horizontal = 0, overlay_flip_vertical = 1 };

struct SavedSelection;
class canvas : public picture {
 public:
  canvas();
  ~canvas() override;

  BrslWinDocWindow* get_doc_window() const { return window; }
  // The window's own repaint operations; without a window nothing happens (0).
  int32_t invalidate_window();
  void invalidate_rect(const ShortRect& r);
  void update_window_title();
  // Joins a frame stack (the current canvas does this when a movie frame is shown).
  void attach_to_frame_stack(MovieRecord* stack);
  IPictureDatabase* current_pixels() const { return plane_database(plane_colour); }

  // Names and folders. A folder is empty or ends with the path separator.
  void set_file_name(const std::string& text);
  void set_file_name_from_pstring(const unsigned char* pstr);
  void set_folder_path(const std::string& text);
  std::string folder_path() const { return folder; }
  std::string full_path() const { return folder + file_name; }
  void set_path(const std::string& path);
  void set_window_handle_data(TbxHandle handle);
  // "0,0,0,0" without a port; otherwise the window's screen rectangle, left top right bottom.
  std::string window_bounds_text() const;
  // Reads "left top right bottom" back (all zero when fewer than four numbers), keeps it on a
  // visible screen and places the window there; without a port the top drops by the title bar.
  // Returns the rectangle used.
  ShortRect parse_window_bounds(const std::string& text);

  // Rebuilds the private opaque copy of the first clone-source layer (flag 0x4000), or drops it
  // when there is none.
  void sync_clone_source_layer();
  // Makes the copy the program-wide clone source (on) or stops it being one.
  void use_as_clone_source(bool on);
  // After a profile change: the colour state refreshes, layer thumbnails go, the window repaints;
  // returns the window's content view (null without a window).
  void* refresh_after_profile_change();

  void collect_selected();

  // Makes the item current (null: the canvas itself) unless the tool in use refuses; marks the
  // document changed and selects the item. The current document's target picture follows.
  void set_current_layer(cruiser* item);

  // ---- Source image ----------------------------------------------------------------------
  // Puts the composite of a picture into a new hidden clone-source layer fitted to the canvas
  // (the canvas's earlier one goes), as one undo step. False, with the canvas as it was, for a
  // picture without area, a layer that could not be made, or rows the tile engine lost (after
  // the memory message).
  bool set_source_image(picture* source);
  // Makes the document's own composite its source image, clears it to the paper colour and
  // names it as a painting of itself, as one undo step.
  void use_open_image();

  // Converts every layer and then the canvas from the document's profile to another with the
  // engine and intent (the floating selections dropped first when drop_floating is set) and marks
  // the document changed; false, with nothing changed, when the transform cannot be built.
  // Either way the engine of the settings is selected again afterwards.
  bool convert_to_profile(ICMProfile* profile, uint32_t engine, int32_t intent, uint8_t drop_floating);

  // ---- View mapping ---------------------------------------------------------------------
  void build_view();  // from docCentre, viewCentre, zoom and rotation
  FixedPoint window_point_to_doc_fixed(ShortPoint p) const;
  ShortPoint window_point_to_doc(ShortPoint p) const;
  FixedPoint window_fixed_to_doc_fixed(FixedPoint p) const;
  FixedPoint window_vector_to_doc(FixedPoint v) const;
  ShortRect window_rect_to_doc_rect(const ShortRect& r) const;
  ShortPoint doc_fixed_to_window_point(FixedPoint p) const;
  ShortPoint doc_point_to_window(ShortPoint p) const;
  FixedPoint doc_point_to_window_fixed(ShortPoint p) const;
  FixedPoint doc_fixed_to_window_fixed(FixedPoint p) const;
  std::array<FixedPoint, 4> doc_rect_to_window_quad(const ShortRect& r) const;
  ShortRect doc_rect_to_window_bounds(const ShortRect& r) const;
  // Null: the whole canvas. Clipped to window_rect.
  ShortRect doc_rect_to_visible_window_rect(const ShortRect* r) const;
  // The navigator-style mapping about the canvas centre; results (y, x) and top, left, bottom,
  // right as 32-bit values.
  void doc_point_to_window_about_centre(FixedPoint p, int32_t out[2]) const;
  void doc_rect_to_window_bounds_about_centre(const ShortRect* r, int32_t out[4]) const;
  int32_t doc_step_per_screen_pixel() const;
  int32_t inverse_zoom() const;
  void scale_by_zoom(int16_t pair[2]) const;
  // Moves a window point onto the active grid; the snapped document point goes to doc_out.
  void snap_window_point_to_grid(ShortPoint& p, FixedPoint* doc_out) const;

  // ---- Composition overlays (no-ops while an overlay is disabled) ------------------------
  void rotate_overlays(double angle, int16_t new_width, int16_t new_height);
  void flip_overlays(overlay_flip direction);
  // For a crop or a resize by margins (positive added, negative cut), called once the canvas
  // has its new size: both grids, as rescale_golden_grid and rescale_layout_grid below do each.
  void crop_overlays(int16_t top, int16_t left, int16_t bottom, int16_t right);
  void copy_overlays_out(GoldenGridParam& divine, LayoutGridParam& grid) const;
  void copy_overlays_in(const GoldenGridParam& divine, const LayoutGridParam& grid);

  DocumentChangedRecord document_changed;
  // The recovery copy that holds this document (the last one a round took, or the one it was
  // brought back from), and the marking count it holds; empty while none does.
  std::string recovery_copy_path;
  uint32_t recovery_copy_marks = 0;
  ThumbnailCache* thumbnails = nullptr;  // owned
  uint8_t in_frame_stack = 0;
  uint8_t surface_switch = 0;
  ListHead undo_records;
  ListHead redo_records;
  uint8_t undo_off = 0;            // while set nothing is recorded for undo
  int32_t undo_group = 0;          // the open undo group's number, 0 when none is open
  CanvasSelectionState selection_state;
  uint8_t has_sel_rect = 0;
  // The operation rectangle in the document window, clipped to the view (not refreshed when a
  // rectangle selection decides the area).
  ShortRect op_rect_window;
  SavedSelection* saved_selection = nullptr;  // owned: what Reselect brings back
  cruiser* current_layer = nullptr;  // null: the canvas itself
  // Copies of the current layer's mask_enabled and mask_inverted that the interface shows; both 0
  // while the canvas itself is current.
  uint8_t current_mask_enabled = 0;
  uint8_t current_mask_inverted = 0;
  CanvasViewState view;
  uint8_t view_block[8] = {};
  uint8_t impasto_lit = 0;
  CEmap* impasto_map = nullptr;  // owned
  int16_t header_word_a = 256;  // the levels of the native file it was read from
  int16_t header_word_b = 7;    // the plane kind of that file
  uint8_t native_option = 0;    // saved as a native file with uncompressed rows
  uint8_t file_mode = 1;        // 2 for files whose canvas section says so
  uint8_t has_file = 0;         // opened from or saved to a file: a plain Save needs no dialog
  std::vector<uint8_t> paper_texture;       // the paper-texture data a native file keeps
  std::vector<uint8_t> auto_painting_copy;  // the document's copy of the auto-painting state
  uint32_t paper_colour = 0;  // 0x00RRGGBB; also the grout between the mosaic tiles (alpha 0xFF then)
  float resolution = 72.0f;
  int16_t resolution_units[4] = {0, 0, 0, 1};
  uint8_t transform_bytes[6] = {};
  MovieRecord* frame_stack = nullptr;  // the movie whose frames this document shows
  ListHead mosaic_tiles;
  ListHead mosaic_grout;  // made a ring on first use
  RulerRecord* rulers = nullptr;  // owned
  GuideSet* guides = nullptr;  // owned
  int16_t layout_words[8] = {0, 0, 0, 0, 0, 0, 0, 1};
  ChannelEntry* current_channel = nullptr;
  int16_t channel_list_scroll = 0;  // the first row the Channels palette shows
  // The dropper samples the current channel-list row rather than the composited image.
  uint8_t sample_target_option = 0;
  int32_t layer_list_first_line = 0;  // the first line the Layers palette shows
  // The channel-display switches: [0] a channel is on view, [1] it is shown alone (replacing the
  // image), [2] the shown channels are laid over the image in their colours.
  uint8_t channel_view[3] = {0, 0, 0};
  ListHead channels;
  int16_t mask_name_counter = 1;  // numbers the default names of new masks
  int16_t blend_counter = 0;      // numbers the names of the blend groups made in it
  int16_t shape_counter = 0;      // numbers the default names of new shapes
  ListHead statistics_lists[3];
  void* geometry_blocks[3] = {nullptr, nullptr, nullptr};  // the first and third are owned
  uint8_t geometry_switch = 0;
  uint32_t geometry_word = 0;
  CanvasGeometryObject* geometry_object = nullptr;  // owned
  GoldenGridParam divine_proportion;
  LayoutGridParam layout_grid;
  TbxWindowRecord* port = nullptr;  // the document's Toolbox-layer window
  BrslWinDocWindow* window = nullptr;
  DocFileInfo* file_info = nullptr;  // owned
  canvas* clone_copy = nullptr;      // private opaque copy of the clone-source layer
  uint8_t clone_source_stale = 1;
  std::string file_name;
  // While a save is under way the file name is the temporary one and this holds the real one.
  std::string export_name;
  std::string folder;
  TbxHandle window_handle_data = nullptr;  // owned
  uint32_t undo_word = 0;
  CMDocument* colour_document = nullptr;  // owned
  std::vector<cruiser*> selected_items;
  uint8_t document_state = 0;  // a command of the edit area is under way
  // The brush creator's scratch pad: set while its event handler is attached to the document's
  // view; the handler is owned and goes with the window.
  uint8_t brush_creator = 0;
  BLEventHandler* brush_creator_handler = nullptr;
  // The auto-painting settings that were in force while the document was last current.
  AutoPaintingBlock auto_paint_state{};
  // The name of the paper the document paints on; it becomes the current paper with the
  // document.
  std::string paper_name;

 private:
  void overlays_changed();
};

// The transform a profile conversion is running with (null between conversions).
extern ICMTransform* current_colour_transform;
// One item's share of a conversion: a shape's two colours, a text's two colours, a picture's
// pixels tile by tile (the canvas dries its wet paint first).
void convert_item_to_profile(cruiser* item);

// Re-renders the dynamic layers over a document rectangle and redraws that area.
void update_canvas_area(canvas* owner, const ShortRect& rect);
// After the canvas took margins (positive added, negative cut) and has its new size: the shown
// divine-proportion grid, or the shown layout grid, keeps its size on the picture and its place
// over the content; then it is redrawn.
void rescale_golden_grid(canvas* c, int16_t top, int16_t left, int16_t bottom, int16_t right);
void rescale_layout_grid(canvas* c, int16_t top, int16_t left, int16_t bottom, int16_t right);

// The canvas takes a copy of a paper-texture block (a native file's 'KWPG') as its paper texture,
// dropping the one it had; a null block leaves it without one.
void set_canvas_paper_texture(canvas* c, TbxHandle block);

// Flag of the layer whose opaque copy clone brushes sample.
constexpr uint32_t kCloneSourceFlag = 0x4000;

// The path separator of folders and full paths.
constexpr char kPathSeparator = '/';
