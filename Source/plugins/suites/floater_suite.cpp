/*
 * Lets floater plug-ins register themselves, create dynamic layers, read their source pixels,
 * write and redraw the result, and record undo steps. A layer handle passed to an entry directly
 * is looked up in the current document before it is used. A new layer takes over the data handle
 * it is given; a later change either frees the old data or moves it into an undo step. The entries
 * share the number of floaters made so far and the resource file chosen for presets.
 */
#include "plugins/suites/floater_suite.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "commands/menu_state.h"
#include "document/layers/composite_method_choice.h"
#include "document/layers/current_layer.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_commands.h"
#include "document/layers/layer_commit.h"
#include "document/layers/layer_creation.h"
#include "document/layers/layer_list_walk.h"
#include "document/layers/layer_trim.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "effects/canvas_size.h"
#include "document/compositing/redraw.h"
#include "plugins/plugin_host.h"
#include "plugins/plugin_selectors.h"
#include "PicDB/picture_database.h"
#include "QZStringUTF8.h"
#include "selection/floating/lift_selection.h"
#include "selection/select_none.h"
#include "selection/selection_commands.h"
#include "selection/selection_state.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr uint32_t kEmptyPixel = 0xFF000000;
constexpr int16_t kDynamicLayerMethod = 8;
constexpr int16_t kOpNewFloater = 283;
constexpr int16_t kOpFloaterData = 264;
constexpr int16_t kAlertNotAPluginLayer = 589;
constexpr size_t kLabelLimit = 255;
constexpr uint32_t kPresetType = 0x50474446;  // 'PGDF'
constexpr int16_t kFloaterTool = Vantyr::Brisal::Tools::kLayerAdjusterTool;

// Goes up with each floater made and numbers the name when there is no canvas to number it.
int16_t floater_counter = 0;
// Zero or less means no preset file is chosen; storing and loading then use the resource file that
// is selected at the time.
int16_t preset_file = -1;

// Answering 0 stops the walk at the wanted layer, and 1 goes on to the next.
int16_t stop_at_layer(cruiser*, cruiser* member, int32_t, int16_t, void* user) {
  return member == user ? 0 : 1;
}

// The suite entries' check: message 589 and 'PARM' for a handle that is no layer of the document.
int32_t checked(const cruiser_plugin* layer) {
  if (validate_plugin_layer(layer) == 0) return 0;
  error_alert(kAlertNotAPluginLayer);
  return kPluginErrorParameter;
}

int16_t bounds_height(const cruiser_plugin* d) { return static_cast<int16_t>(d->bounds.bottom - d->bounds.top); }
int16_t bounds_width(const cruiser_plugin* d) { return static_cast<int16_t>(d->bounds.right - d->bounds.left); }

// The undo label as the Edit menu shows it: wide text in a handle of its own.
TbxHandle label_handle(const char* label) {
  const std::wstring wide = TQZStringUTF8(label);
  // One unit more than the text, for the terminator: a four-letter label takes 5 * sizeof(wchar_t)
  // bytes.
  TbxHandle h = tbx_alloc_handle(static_cast<int32_t>((wide.size() + 1) * sizeof(wchar_t)));
  if (!h) return nullptr;
  std::memcpy(*h, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  return h;
}

// A labelled layer-list undo step holding the floater's data before the change.
int32_t begin_labelled_step(canvas* c, const char* label) {
  if (!label) return 0;
  // The limit counts the bytes of the UTF-8 text, so accented letters use up more than one.
  if (std::strlen(label) > kLabelLimit) return kPluginErrorParameter;
  // The name is made before the step is begun, so running out of memory here leaves no unnamed
  // step in the undo list.
  TbxHandle name = label_handle(label);
  if (!name) return kPluginErrorMemory;
  begin_layer_list_undo(kOpFloaterData, c);
  UndoRecord* r = newest_undo_record(c);
  if (!r) {
    // No record took the name over, so it is freed here.
    tbx_free_handle(name);
    return kPluginErrorMemory;
  }
  // The record owns its name; one it already holds is freed before the new one takes its place.
  if (r->plugin_name) tbx_free_handle(r->plugin_name);
  r->plugin_name = name;
  return 0;
}

// The rectangle counts from the layer's own top-left, not from the canvas. False means the planes
// could not be noted.
bool save_area(picture* p, const ShortRect& rect) {
  LayerPlanesRequest q;
  q.layer = p;
  q.rect = rect;
  q.save_now = 1;
  q.save_colour = 1;
  // A source's work plane is plug-in data like its colour plane, and goes back with it.
  q.save_wet = p->planes[plane_wet_1].in_use() && !p->wet_layer ? 1 : 0;
  return note_layer_planes(q);
}

// With a canvas, the base "Glass" becomes the pattern "Glass %d" and the document picks the
// number. Without one, a counter of 3 gives "Glass 3".
void make_floater_name(canvas* c, cruiser_plugin* d, const TQZStringUTF8* base_name) {
  const std::string base = base_name ? static_cast<std::string>(*base_name) : std::string();
  if (c) {
    make_numbered_layer_name(c, base + " %d", d->name);
    return;
  }
  d->name = base + " " + std::to_string(floater_counter);
}

// The layer the new floater is made from (0x1), after the checks; null with the answer set.
layer* layer_to_use(canvas* c, int32_t& answer) {
  answer = 0;
  // With no current layer, the selection is floated to serve as the source. With no selection
  // either, there is nothing to work on.
  if (!canvas_has_current_layer(c)) {
    uint8_t rectangular = 0;
    if (!canvas_has_selection(c, &rectangular)) {
      answer = kPluginErrorCannot;
      return nullptr;
    }
    make_floating_selection(c, c, rectangular != 0, true, true, true);
  }
  LayerSelectionSummary s;
  summarize_layer_selection(c, &s);
  // Several selected layers or a selected group give no single source, so both are refused.
  if (s.selected_total > 1 || s.selected_groups == 1) {
    answer = kPluginErrorCannot;
    return nullptr;
  }
  cruiser* used = c->current_layer;
  // When the selection is not exactly one image layer, the current layer must first be committed,
  // which the user can decline; that answers as stopped, not as an error.
  if (s.selected_image_layers != 1) {
    if (!used) {
      answer = kPluginErrorCannot;
      return nullptr;
    }
    if (!confirm_commit_layer(used)) {
      answer = kPluginStopped;
      return nullptr;
    }
    // Read again, because committing may have put another object in the current layer's place.
    used = c->current_layer;
  }
  // The cast gives null for a missing layer and for an object that is no layer; a layer that is
  // still dynamic is refused as well.
  auto* l = dynamic_cast<layer*>(used);
  if (!l || used->kind == kind_dynamic_layer) answer = kPluginErrorCannot;
  return answer ? nullptr : l;
}

// Also moves the shared composite method choice along, so that it agrees with the layer about to
// become current.
void take_display_attributes(cruiser_plugin* d, const layer* from) {
  d->attributes = from->attributes;
  d->composite_method = from->composite_method;
  d->depth_composite_method = from->depth_composite_method;
  set_composite_method_choice(from->composite_method);
}

// The floater item the running send is addressed to, when it is one of the list's.
PluginEntry* current_floater_item() {
  // The target is only compared with the list's entries, not read through, and one outside the
  // list gives null.
  for (PluginEntry* e = plugin_list().first; e; e = e->next)
    if (e == current_plugin_target) return e;
  return nullptr;
}

}  // namespace

// The handle is matched by address during the walk, and its kind is read only once it has been
// met. A handle to a layer that is gone is therefore never followed. The search covers the current
// document only.
int32_t validate_plugin_layer(const cruiser_plugin* layer) {
  canvas* c = current_canvas;
  if (!layer || !c) return kPluginErrorParameter;
  reset_layer_list_walk();
  const bool met = walk_layers_numbered(c, stop_at_layer, 1, const_cast<cruiser_plugin*>(layer)) == 0;
  (void)layer_list_count();
  return met && layer->kind == kind_dynamic_layer ? 0 : kPluginErrorParameter;
}

int32_t kmwAddFloater(uint32_t value, const KmwFloaterInfo* info, uint32_t item_flags) {
  // Nothing is registered for a missing description, and the answer is still 0.
  if (!info) return 0;
  std::wstring title;
  for (int32_t i = 0; i < kFloaterNameUnits && info->name[i]; ++i) title.push_back(static_cast<wchar_t>(info->name[i]));
  unsigned char identifier[kFloaterIdentifierBytes] = {};
  // The length byte is capped so that the identifier fits behind it in the array.
  const size_t n = std::min<size_t>(info->identifier[0], kFloaterIdentifierBytes - 1);
  identifier[0] = static_cast<unsigned char>(n);
  std::memcpy(identifier + 1, info->identifier + 1, n);
  // add_plugin_item has no argument for the icon, so it travels beside the call in this shared
  // variable.
  pending_floater_icon = info->icon;
  add_plugin_item(0, 0, kPluginItemFloater, L"", title, identifier, kPluginItemFloater, info->file_type, value,
                  item_flags);
  // An item that was refused leaves the picture to nobody.
  if (pending_floater_icon) tbx_free_handle(pending_floater_icon);
  pending_floater_icon = nullptr;
  return 0;
}

// Works in stages: find or make the source, build the new layer, then put it into the list under
// one undo step. Until the last stage, a failure after the new layer exists releases it and leaves
// the layer list without it. With a source, the height and width arguments are not used.
int32_t kmwNewFloater(uint32_t, cruiser_plugin** out, const TQZStringUTF8* base_name, uint32_t flags, int16_t height,
                      int16_t width, TbxHandle data) {
  if (!out) return kPluginErrorParameter;
  *out = nullptr;
  BrslEditArea* area = current_edit_area();
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return kPluginErrorNoDocument;
  layer* source = nullptr;
  if (flags & kFloaterFromCurrentLayer) {
    int32_t answer = 0;
    // The source is settled before the new layer is created, so a refusal leaves nothing to
    // release.
    source = layer_to_use(c, answer);
    if (!source) return answer;
  }
  auto* d = new_dynamic_layer();
  if (!d) return kPluginErrorMemory;

  uint8_t rectangular = 0;
  const ShortRect& marquee = c->selection_state.marquee;
  // The selection gives the size only when both dimensions are 0 and its marquee is not empty.
  const bool sized_by_selection = height == 0 && width == 0 && canvas_has_selection(c, &rectangular) &&
                                  marquee.bottom > marquee.top && marquee.right > marquee.left;
  // A single zero replaces both dimensions: height 0 with width 300 gives the full canvas size,
  // not a strip 300 wide.
  if (height == 0 || width == 0) {
    height = sized_by_selection ? static_cast<int16_t>(marquee.bottom - marquee.top) : c->height;
    width = sized_by_selection ? static_cast<int16_t>(marquee.right - marquee.left) : c->width;
  }

  if (source) {
    // A painted layer's planes keep the place they were made at while its bounds follow the paint;
    // the plug-ins read the source from the new layer's top-left, so the planes are cut to the
    // bounds first. The paint stays where it is on the canvas.
    if (source->origin_h != source->bounds.left || source->origin_v != source->bounds.top ||
        source->width != source->bounds.right - source->bounds.left ||
        source->height != source->bounds.bottom - source->bounds.top)
      trim_layer_planes(source);
    // Measured after the trim, so the new layer's planes match the source's planes row for row.
    const int16_t sh = static_cast<int16_t>(source->bounds.bottom - source->bounds.top);
    const int16_t sw = static_cast<int16_t>(source->bounds.right - source->bounds.left);
    if (!init_layer(d, sh, sw, kEmptyPixel)) {
      release_cruiser(d);
      return kPluginErrorMemory;
    }
    take_display_attributes(d, source);
    d->selected = source->selected;
    d->origin_h = source->bounds.left;
    d->origin_v = source->bounds.top;
    d->bounds = source->bounds;
    d->tree_level = source->tree_level;
    d->flags = source->flags;
    // The input area counts from the layer's top-left. A live floater starts with all of it, any
    // other with an empty one.
    d->input_area = (flags & kFloaterLive) ? ShortRect{0, 0, sh, sw} : ShortRect{};
  } else {
    if (!init_layer(d, height, width, kEmptyPixel)) {
      release_cruiser(d);
      return kPluginErrorMemory;
    }
    int16_t top = 0, left = 0;
    if (sized_by_selection) {
      top = marquee.top;
      left = marquee.left;
    } else if (height != c->height || width != c->width) {
      // The view centre is 16.16: a centre.x of 400 * 65536 with a width of 300 puts the left edge
      // at 400 - 150 = 250. A floater of the canvas's own size stays at (0, 0) instead.
      const FixedPoint centre = area->ViewCentre();
      left = static_cast<int16_t>(std::lround(centre.x / 65536.0) - width / 2);
      top = static_cast<int16_t>(std::lround(centre.y / 65536.0) - height / 2);
    }
    d->origin_h = left;
    d->origin_v = top;
    d->bounds = ShortRect{top, left, static_cast<int16_t>(top + height), static_cast<int16_t>(left + width)};
    d->composite_method = kDynamicLayerMethod;
    d->attributes.opacity = 0xFFFF;
    d->attributes.mask_enabled = 1;
    d->tree_level = 1;
    d->input_area = (flags & kFloaterLive) ? ShortRect{0, 0, height, width} : ShortRect{};
    if (flags & kFloaterOwnSource) {
      // This private source has the floater's size and place, and is reached through source_layer
      // alone; it is not put into the layer list here.
      layer* own = create_layer(height, width, kEmptyPixel);
      if (!own) {
        release_cruiser(d);
        // Message 20 is what floaters have always shown when their source layer cannot be made.
        error_alert(kWriteFailedMessage);
        return kPluginErrorMemory;
      }
      own->composite_method = kDynamicLayerMethod;
      own->origin_h = left;
      own->origin_v = top;
      own->bounds = d->bounds;
      d->source_layer = own;
    }
  }
  d->kind = kind_dynamic_layer;
  // The owner is the plug-in item the host is calling at this moment, so creation is meant to
  // happen inside such a call.
  d->plugin = current_floater_item();
  d->plugin_data = data;
  d->plugin_flags = flags;
  d->owner_canvas = c;
  // One use is taken even when both flags are set.
  if (flags & (kFloaterLive | kFloaterHoldsPlugin)) take_plugin_use(d->plugin);
  if (flags & kFloaterLive) count_live_dynamic_layer(1);
  ++floater_counter;
  *out = d;

  // Begun before the list changes, so that the insertion and the source's removal belong to the
  // same step. The record is kept because the deselection further down is tied to it.
  begin_layer_list_undo(kOpNewFloater, c);
  UndoRecord* step = newest_undo_record(c);
  if (source) {
    d->name = source->name;
    list_prepend(source->link, d->link);  // right after the source, above it
    // Comes after the insertion, because the source's link marks the place where the new layer
    // goes.
    remove_layer_with_undo(source, c);
    // The removal's undo note keeps its hold on the source; the new layer takes one of its own.
    source->use_count = static_cast<int16_t>(std::max<int16_t>(source->use_count, 1) + 1);
    d->source_layer = source;
    // Noted as any new layer: the new layer gives its hold back itself when a cancelled
    // creation is undone and dropped.
    note_layer_inserted_undo(d, nullptr, c);
  } else {
    make_floater_name(c, d, base_name);
    // The effect works on what lies beneath it, so it goes just above the layer the user is on,
    // inside that layer's group when it has one, and right above the canvas when that is current,
    // as a new image layer does.
    cruiser* current = c->current_layer == c ? nullptr : c->current_layer;
    if (!current)
      list_prepend(c->children, d->link);
    else
      list_prepend(current->link, d->link);  // after it in its own list
    note_layer_inserted_undo(d, nullptr, c);
  }
  set_document_changed(c->document_changed, true);
  select_tool(kFloaterTool);
  // Taking the new layer back puts the selection it replaced back in force.
  select_none_with_step(c, step);
  select_layer(c, d, true, false, true);
  make_layer_current(c, d);
  // Comes last, because the menus depend on the new selection and current layer.
  update_menu_state();
  return 0;
}

// Without a label the data is swapped at once and cannot be undone. With one, the old data and the
// pixels it produced go into a named undo step before the new data is set.
int32_t kmwSetFloaterData(cruiser_plugin* layer, TbxHandle data, const char* label) {
  if (const int32_t bad = checked(layer)) return bad;
  canvas* c = layer->owner_canvas ? layer->owner_canvas : current_canvas;
  set_document_changed(c->document_changed, true);
  if (!label) {
    // A plug-in may change its data in place and hand the same handle back; freeing it then would
    // destroy the data being set.
    if (layer->plugin_data && layer->plugin_data != data) tbx_free_handle(layer->plugin_data);
    layer->plugin_data = data;
    return 0;
  }
  if (const int32_t bad = begin_labelled_step(c, label)) return bad;
  // Counts from the layer's top-left: bounds of 40 to 140 down and 10 to 60 across give {0, 0,
  // 100, 50}.
  const ShortRect whole{0, 0, bounds_height(layer), bounds_width(layer)};
  PluginLayerDataRequest q;
  q.layer = layer;
  q.data_before = layer->plugin_data;
  q.rect = whole;
  note_plugin_layer_data(q);
  // The old data belongs to the undo step from here on.
  layer->plugin_data = nullptr;
  // The source's pixels are saved only for a floater made from a layer or given a source of its
  // own.
  if (layer->source_layer && (layer->plugin_flags & (kFloaterFromCurrentLayer | kFloaterOwnSource)) &&
      !save_area(layer->source_layer, whole))
    return kPluginErrorMemory;
  if (!save_area(layer, whole)) return kPluginErrorMemory;
  // Set only once the old pixels are noted.
  layer->plugin_data = data;
  return 0;
}

// The caller receives the layer's own handle, not a copy, and must not free it.
int32_t kmwGetFloaterData(cruiser_plugin* layer, TbxHandle* data) {
  if (!data) return kPluginErrorParameter;
  if (const int32_t bad = checked(layer)) return bad;
  *data = layer->plugin_data;
  return 0;
}

// The rectangle is stored as given, without clipping to the layer.
int32_t kmwSetFloaterRect(cruiser_plugin* layer, const ShortRect* rect) {
  if (!rect) return kPluginErrorParameter;
  if (const int32_t bad = checked(layer)) return bad;
  layer->input_area = *rect;
  return 0;
}

int32_t kmwGetFloaterRect(cruiser_plugin* layer, ShortRect* rect) {
  if (!rect) return kPluginErrorParameter;
  if (const int32_t bad = checked(layer)) return bad;
  *rect = layer->input_area;
  return 0;
}

// The buffer must have exactly the size of the layer's bounds; there is no partial write. The call
// only stores pixels, and showing them takes a separate update.
int32_t kmwPutFloaterPixels(cruiser_plugin* layer, const KmwPixelBuffer* buffer) {
  if (!buffer || !buffer->pixels) return kPluginErrorParameter;
  if (const int32_t bad = checked(layer)) return bad;
  // A buffer not marked valid holds nothing to store, so the call succeeds without writing.
  if (!buffer->valid) return 0;
  if (buffer->rows != bounds_height(layer) || buffer->columns != bounds_width(layer)) return kPluginErrorCannot;
  IPictureDatabase* db = layer->plane_database(plane_colour);
  if (!db) return kPluginErrorCannot;
  std::vector<uint32_t> row;
  try {
    row.resize(static_cast<size_t>(buffer->columns));
  } catch (const std::bad_alloc&) {
    // Turned into an error code, so that the exception does not travel into the plug-in.
    return kPluginErrorMemory;
  }
  for (int16_t r = 0; r < buffer->rows; ++r) {
    // Rows are packed without gaps: with 100 columns, row 2 starts at pixel 200. The database is
    // handed this copy, not the plug-in's memory.
    std::memcpy(row.data(), buffer->pixels + static_cast<size_t>(r) * buffer->columns, row.size() * sizeof(uint32_t));
    db->pb_put(r, 0, buffer->columns, row.data());
  }
  return 0;
}

int32_t kmwUpdateFloater(cruiser_plugin* layer, const ShortRect* rect) {
  if (const int32_t bad = checked(layer)) return bad;
  const int16_t saved = tbx_selected_resource_file();
  // Without a rectangle the layer's whole bounds are updated. A given one counts from the layer's
  // top-left and is moved onto the canvas: top 10 with origin_v 40 becomes 50.
  ShortRect r = layer->bounds;
  if (rect)
    r = ShortRect{static_cast<int16_t>(rect->top + layer->origin_v), static_cast<int16_t>(rect->left + layer->origin_h),
                  static_cast<int16_t>(rect->bottom + layer->origin_v), static_cast<int16_t>(rect->right + layer->origin_h)};
  canvas* c = current_canvas;
  // The canvas is composited before the redraw, which shows the result.
  update_canvas_rect(c, layer, &r, true, false);
  redraw_canvas_rect(c, &r, nullptr);
  // The plug-in finds the same resource file selected as before the call.
  tbx_select_resource_file(saved);
  return 0;
}

// The buffer matches the requested rectangle, including any part outside the source. Only the
// overlap is read; the remaining pixels keep what the plug-in had there.
int32_t kmwGetSourcePixels(cruiser_plugin* layer, const ShortRect* rect, KmwPixelBuffer* buffer) {
  if (!buffer || !buffer->pixels || !rect) return kPluginErrorParameter;
  if (const int32_t bad = checked(layer)) return bad;
  if (buffer->rows != rect->bottom - rect->top || buffer->columns != rect->right - rect->left)
    return kPluginErrorParameter;
  // A layer without a source has nothing to read: the buffer is left as it was.
  ::layer* source = layer->source_layer;
  if (!source) return kPluginErrorCannot;
  IPictureDatabase* db = source->plane_database(plane_colour);
  if (!db) return kPluginErrorCannot;
  // For a rectangle from -5 to 20, reading starts at source row 0, which lands in buffer row 0 -
  // (-5) = 5. Columns shift the same way.
  const int16_t top = std::max<int16_t>(rect->top, 0), left = std::max<int16_t>(rect->left, 0);
  const int16_t bottom = std::min<int16_t>(rect->bottom, source->height);
  const int16_t right = std::min<int16_t>(rect->right, source->width);
  for (int16_t v = top; v < bottom && left < right; ++v)
    db->pb_get(v, left, static_cast<int16_t>(right - left),
               buffer->pixels + static_cast<size_t>(v - rect->top) * buffer->columns + (left - rect->left));
  // Marks the buffer as filled; kmwPutFloaterPixels ignores one without this mark.
  buffer->valid = 1;
  return 0;
}

int32_t kmwResizeCanvas(cruiser_plugin* layer, const ShortRect* margins) {
  if (!margins) return kPluginErrorParameter;
  if (const int32_t bad = checked(layer)) return bad;
  // A layer rendering the record an undo or redo gave back asks for the size that goes with it;
  // the resize steps of the same operation, undone or redone with it, bring the layer there, and
  // a step begun meanwhile would go into the lists being walked.
  if (undo_or_redo_being_applied()) return 0;
  // The fixed-size flag is lifted for the length of the resize. Adding back the saved bit restores
  // it only for a layer that had it.
  const uint32_t fixed = layer->plugin_flags & kFloaterFixedSize;
  layer->plugin_flags &= ~kFloaterFixedSize;
  change_canvas_size(true, margins->top, margins->left, margins->bottom, margins->right);
  layer->plugin_flags |= fixed;
  if (canvas* c = layer->owner_canvas) set_document_changed(c->document_changed, true);
  return 0;
}

// Always starts at (0, 0), unlike kmwGetFloaterBounds, which gives the layer's place on the
// canvas.
int32_t kmwGetFloaterSize(cruiser_plugin* layer, ShortRect* rect) {
  if (!rect) return kPluginErrorParameter;
  if (const int32_t bad = checked(layer)) return bad;
  *rect = ShortRect{0, 0, bounds_height(layer), bounds_width(layer)};
  return 0;
}

int32_t kmwGetFloaterBounds(cruiser_plugin* layer, ShortRect* rect) {
  if (!rect) return kPluginErrorParameter;
  if (const int32_t bad = checked(layer)) return bad;
  *rect = layer->bounds;
  return 0;
}

// Answers yes or no, not an error code: 1 only when the current layer is dynamic and its plug-in
// has this identifier.
int32_t kmwIsCurrentFloater(const unsigned char* identifier) {
  canvas* c = current_canvas;
  if (!c || !identifier || !c->current_layer || c->current_layer->kind != kind_dynamic_layer) return 0;
  const auto* d = dynamic_cast<const cruiser_plugin*>(c->current_layer);
  if (!d || !d->plugin) return 0;
  for (int32_t i = 0; i < kPluginIdentifierBytes; ++i) {
    if (d->plugin->identifier[i] != identifier[i]) return 0;
    // Byte 0 is the length and may be 0 without ending the comparison. A later zero ends it, so
    // the bytes behind the text do not matter.
    if (identifier[i] == 0 && i > 0) break;
  }
  return 1;
}

int32_t kmwSetFloaterParams(cruiser_plugin* layer, TbxHandle params) {
  if (const int32_t bad = checked(layer)) return bad;
  // As with the data, the same handle may come back and must survive. The change is not recorded
  // for undo.
  if (layer->plugin_data2 && layer->plugin_data2 != params) tbx_free_handle(layer->plugin_data2);
  layer->plugin_data2 = params;
  return 0;
}

int32_t kmwGetFloaterParams(cruiser_plugin* layer, TbxHandle* params) {
  if (!params) return kPluginErrorParameter;
  if (const int32_t bad = checked(layer)) return bad;
  *params = layer->plugin_data2;
  return 0;
}

// Only records a step and leaves the layer as it is, for a plug-in that changes its data itself
// and supplies the earlier state. A label is required, because without one no step would be begun.
int32_t kmwAddFloaterUndo(const KmwFloaterUndo* record) {
  if (!record || !record->label) return kPluginErrorParameter;
  canvas* c = current_canvas;
  if (!c) return kPluginErrorNoDocument;
  if (const int32_t bad = begin_labelled_step(c, record->label)) return bad;
  PluginLayerDataRequest q;
  q.layer = record->layer;
  q.data_before = record->data;
  q.rect = record->rect;
  q.full_redraw = record->flag;
  note_plugin_layer_data(q);
  return 0;
}

// The plug-in chooses through the five options, in the order read below, whether to save at once
// and what to save. The result is the newest undo record's operation, or 0 when there is no
// record.
int32_t kmwSaveFloaterArea(const KmwUndoArea* area, uint32_t* out) {
  if (!area || !out) return kPluginErrorParameter;
  LayerPlanesRequest q;
  q.layer = area->saved;
  q.rect = area->rect;
  q.save_now = area->options[0];
  q.save_geometry = area->options[1];
  q.save_colour = area->options[2];
  q.save_wet = area->options[3];
  q.save_depth = area->options[4];
  if (!note_layer_planes(q)) return kPluginErrorMemory;
  UndoRecord* r = newest_undo_record(current_canvas);
  *out = r ? static_cast<uint32_t>(r->operation) : 0;
  return 0;
}

// The pointer is taken to be an undo sub-record without any check, so a caller must pass nothing
// else.
int32_t kmwProcessFloaterTiles(void* saved_area, int16_t plane, const ShortRect* rect) {
  if (!rect) return kPluginErrorParameter;
  return touch_plugin_layer_tiles(static_cast<UndoSubRecord*>(saved_area), plane, *rect);
}

int32_t kmwStoreData(const unsigned char* name, TbxHandle data) {
  if (!name || !data) return kPluginErrorParameter;
  const int16_t saved = tbx_selected_resource_file();
  // The lookup, the unused id and the flush all work on the selected file, so the preset file is
  // selected first and the previous one only after the flush.
  if (preset_file > 0) tbx_select_resource_file(preset_file);
  // An older preset of this name goes first, so the name keeps leading to a single resource.
  if (TbxHandle old = tbx_find_named_resource_in_current_file(kPresetType, name)) detach_and_free_resource(old);
  tbx_add_resource_to_file(data, kPresetType, tbx_unused_resource_id_in_current_file(kPresetType), name);
  int32_t answer = kPluginErrorCannot;
  if (tbx_last_resource_result() == 0) {
    // Written while it still belongs to the file; only then is the handle taken over from it. When
    // adding failed, neither happens and the call answers with an error.
    tbx_save_resource(data);
    tbx_take_over_resource(data);
    answer = 0;
  }
  tbx_flush_resource_file(tbx_selected_resource_file());
  tbx_select_resource_file(saved);
  return answer;
}

int32_t kmwLoadData(const unsigned char* name, TbxHandle* data) {
  if (!data) return kPluginErrorParameter;
  *data = nullptr;
  if (!name) return kPluginErrorNotLoaded;
  const int16_t saved = tbx_selected_resource_file();
  if (preset_file > 0) tbx_select_resource_file(preset_file);
  TbxHandle found = tbx_find_named_resource_in_current_file(kPresetType, name);
  // The handle passes from the resource file to the caller.
  if (found) tbx_take_over_resource(found);
  tbx_select_resource_file(saved);
  *data = found;
  return found ? 0 : kPluginErrorNotLoaded;
}

int32_t kmwGetFloaterDocument(cruiser_plugin* layer, canvas** out) {
  if (!out) return kPluginErrorParameter;
  if (const int32_t bad = checked(layer)) return bad;
  *out = layer->owner_canvas;
  return 0;
}

void set_floater_preset_file(int16_t file) { preset_file = file; }

void fill_floater_suite(FloaterSuite& s) {
  s.kmwNewFloater = kmwNewFloater;
  s.kmwAddFloater = kmwAddFloater;
  s.kmwSetFloaterData = kmwSetFloaterData;
  s.kmwGetFloaterData = kmwGetFloaterData;
  s.kmwSetFloaterRect = kmwSetFloaterRect;
  s.kmwGetFloaterRect = kmwGetFloaterRect;
  s.kmwPutFloaterPixels = kmwPutFloaterPixels;
  s.kmwUpdateFloater = kmwUpdateFloater;
  s.kmwGetSourcePixels = kmwGetSourcePixels;
  s.kmwResizeCanvas = kmwResizeCanvas;
  s.kmwGetFloaterSize = kmwGetFloaterSize;
  s.kmwGetFloaterBounds = kmwGetFloaterBounds;
  s.kmwIsCurrentFloater = kmwIsCurrentFloater;
  s.kmwSetFloaterParams = kmwSetFloaterParams;
  s.kmwGetFloaterParams = kmwGetFloaterParams;
  s.kmwAddFloaterUndo = kmwAddFloaterUndo;
  s.kmwSaveFloaterArea = kmwSaveFloaterArea;
  s.kmwProcessFloaterTiles = kmwProcessFloaterTiles;
  s.kmwStoreData = kmwStoreData;
  s.kmwLoadData = kmwLoadData;
  s.kmwGetFloaterDocument = kmwGetFloaterDocument;
  // Shares its function with kmwUpdateFloater, so both entries composite and redraw at once.
  s.kmwInvalidateFloaterRect = kmwUpdateFloater;
}
