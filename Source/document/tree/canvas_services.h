// What making, sizing and bounding canvases and layers asks of the subsystems around the
// document tree: cursors and alerts of the shell, the channel list, thumbnails, selections, the
// depth plane, the document window and the dynamic-layer screen updates. Each subsystem installs
// its entry as it starts; an entry left empty means that subsystem is not part of the program,
// so the step it would take does not apply.
#pragma once

#include <cstdint>
#include <string>

#include "document/tree/ListNode.h"
#include "ShortRect.h"

class canvas;
class cruiser;
class layer;
class picture;
class ThumbnailCache;
class BrslWinDocWindow;
class CMDocument;
struct ChannelEntry;

struct CanvasServices {
  // Shell: show cursor id (4 busy; -1 restores the previous one); a numbered alert; an indexed
  // string of a string list.
  void (*set_cursor_by_id)(int16_t id) = nullptr;
  void (*error_alert)(int16_t number) = nullptr;
  std::string (*indexed_string)(int16_t list, int16_t index) = nullptr;
  // Shell: the progress display of long operations.
  void (*begin_progress)(const std::string& title) = nullptr;
  void (*set_progress_fraction)(float done, bool show) = nullptr;
  void (*end_progress)() = nullptr;
  // Channels: make a canvas's channel-list row with a name, and select a row.
  ChannelEntry* (*new_channel_entry)(canvas* owner, const std::string& name) = nullptr;
  void (*select_channel)(canvas* owner, ChannelEntry* row) = nullptr;
  // Colour adjustment: initialise a canvas's colour statistics.
  void (*init_colour_statistics)(ListHead lists[3]) = nullptr;
  // Thumbnails: a new cache for a document.
  ThumbnailCache* (*new_thumbnail_cache)(canvas* owner) = nullptr;
  // Layer commands and selections: make an item current; drop the pixel selection; clear the
  // marquee switch; move a block list; fit a layer mask to its layer within the canvas bounds.
  void (*set_current_layer)(canvas* owner, cruiser* item) = nullptr;
  void (*select_none)(canvas* owner) = nullptr;
  void (*clear_marquee_switch)() = nullptr;
  void (*offset_block_list)(ListHead* blocks, int16_t dh, int16_t dv) = nullptr;
  void (*fit_layer_mask_to_layer)(layer* target, const ShortRect& canvas_bounds) = nullptr;
  // Surface: recreate the depth plane of a picture.
  void (*ensure_depth_database)(picture* target) = nullptr;
  // Document windows: re-apply the zoom; the colour painted around the image (0x00RRGGBB);
  // whether document redraw is enabled.
  void (*set_view_zoom)(canvas* owner) = nullptr;
  uint32_t (*document_background_colour)() = nullptr;
  bool (*document_redraw_enabled)() = nullptr;
  // Document windows: a hidden window for a private document (null when it cannot be made);
  // refreshing that document's view; the content view of a window; the title-bar height the
  // shell measured at start-up.
  BrslWinDocWindow* (*new_hidden_doc_window)(canvas* owner) = nullptr;
  void (*refresh_doc_view)(canvas* owner) = nullptr;
  void* (*document_content_view)(BrslWinDocWindow* window) = nullptr;
  int16_t (*title_bar_height)() = nullptr;
  // Content libraries: a path in the program's contents folder; clone brushes: reset the clone
  // points after the clone source changed.
  std::string (*path_in_contents_folder)(const std::string& name) = nullptr;
  void (*reset_clone_points)() = nullptr;
  // Colour management: the document's colour state refreshes after a profile change.
  void (*refresh_colour_document)(CMDocument* document) = nullptr;
};

CanvasServices& canvas_services();
