/*
 * Turns the current variant record into a ready brush and draws its icon and stroke preview files.
 * A build sets colours, plug-in, captured dab, clone type and control values in that order, then
 * rebuilds the dab if it needs it and informs the front edit area's ghost. The drawing functions
 * use the same shared record: they put in a radius of their own and set the old one back
 * afterwards, so the variant to be drawn must already be the current one.
 */
#include "brushes/brush_building.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/frame/startup.h"
#include "app/text/string_lists.h"
#include "brush_variant_record.h"
#include "brushes/brush_library_faults.h"
#include "brushes/controls/brush_control_state.h"
#include "brushes/controls/brush_control_values.h"
#include "brushes/controls/brush_kind.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/brush_picture_files.h"
#include "color/current_colours.h"
#include "dabworks.h"
#include "paint/brush_ghost.h"
#include "paint/brush_host.h"
#include "paint/brush_plugins.h"
#include "paint/captured_dab.h"
#include "paint/clone_points.h"
#include "paint/dab_preview.h"
#include "paint/dab_rebuild.h"
#include "palettes/small_pixmap.h"
#include "QZStringUTF8.h"
#include "RarozOda/StrokePreview.h"
#include "tbx_memory.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

// "pen-control-flags": the variant carries its own colours.
constexpr uint32_t kVariantOwnColours = 0x2;
constexpr int16_t kPreviewDrawMessage = 2;
constexpr int16_t kPreviewStepDivisor = 40;

void refresh_front_ghost() {
  BrslEditArea* area = current_edit_area();
  if (!area) return;
  if (CBrushGhost* ghost = area->GetBrushGhost()) ghost->BrushChanged();
}

int16_t build_with_label(TbxHandle definition, bool with_name) {
  // A list without the item still labels the build, with an empty text.
  TQZStringUTF8 label;
  if (with_name) get_indexed_qzstring(label, kBuildLabelList, kBuildLabelItem);
  return brush_library_faults().build_brush(reinterpret_cast<uint8_t**>(definition),
                                            with_name ? &label : nullptr);
}

}  // namespace

bool variant_needs_plugin(int16_t method, int16_t stroke_type) {
  return method >= kFirstPluginMethod || stroke_type >= kFirstPluginStrokeType;
}

// While plug-ins are still awaited nothing is reported missing, so an early build raises no alert
// for a plug-in that may yet arrive.
bool variant_plugin_missing(const BrushVariantRecord& variant) {
  return variant_needs_plugin(variant.pen_type, variant.stroke_type) && !brush_plugins_awaited() &&
         !brush_plugin_exists(variant.identifier);
}

// The identifier is checked first, so a missing plug-in leaves the variant unchanged. The number
// is assigned before the selection and the unpacking, and the controls are refreshed last to show
// the result.
void adopt_current_variant_plugin() {
  BrushVariantRecord& b = current_brush_variant;
  if (!variant_needs_plugin(b.pen_type, b.stroke_type)) return;
  if (!brush_plugin_exists(b.identifier)) {
    show_alert(kMissingPluginAlert);
    return;
  }
  assign_brush_plugin_id(b.identifier, b);
  select_brush_plugin();
  unpack_brush_plugin_data(b);
  refresh_brush_controls();
}

int16_t build_brush_with_name(TbxHandle definition, bool with_name) {
  const int16_t result = build_with_label(definition, with_name);
  refresh_front_ghost();
  return result;
}

// The variant's own colours are set before the plug-in check, so they take effect even when a
// missing plug-in ends the build with an alert.
void build_current_variant(bool with_name) {
  BrushVariantRecord& b = current_brush_variant;
  if (b.pen_control_flags & kVariantOwnColours) set_colors_from_variant(b.foreground_color, b.background_color);
  if (variant_plugin_missing(b)) {
    show_alert(kMissingPluginAlert);
    return;
  }
  // The stored number is this run's number of the plug-in the identifier names.
  if (variant_needs_plugin(b.pen_type, b.stroke_type) && !brush_plugins_awaited())
    assign_brush_plugin_id(b.identifier, b);
  // Freed for each variant that gets this far, so a captured dab from the one before does not
  // linger when the new variant has none or its picture cannot be read.
  free_captured_dab();
  if (b.dab_type == brush::kDabCaptured) {
    TQZStringUTF8 path;
    variant_picture_path(current_category_name, current_variant_name, path, kUserBase);
    // The user's own picture wins; the application's is the fallback.
    if (!path_is_file(path)) variant_picture_path(current_category_name, current_variant_name, path, kApplicationBase);
    int16_t height = 0, width = 0;
    TbxHandle pixels = nullptr;
    if (read_grey_pixel_file(&height, &width, &pixels, path) == 0 && pixels) {
      the_captured_dab.handle = pixels;
      the_captured_dab.height = height;
      the_captured_dab.width = width;
    }
  }
  select_brush_plugin();
  unpack_brush_plugin_data(b);
  // Read once before set_clone_type, so that the same answer governs that call and the re-arming
  // after it.
  const bool reset = clone_reset_flag != 0;
  set_clone_type(b.clone_type, true, reset);
  if (reset) rearm_clone_points();
  if (with_name) refresh_brush_controls();
  else load_brush_control_values();
  // Tested last, because the steps above load the values a rebuild depends on. When the dab is
  // still good, the ghost is not refreshed either.
  if (!dab_needs_rebuild()) return;
  build_with_label(the_captured_dab.handle, with_name);
  refresh_front_ghost();
}

// The variant argument goes into the file path alone; the picture comes from the current record.
// The pixmap is made before the radius and flag are changed, so failing to get one leaves nothing
// to restore.
void make_variant_icon(const unsigned char* library, const unsigned char* variant) {
  TQZStringUTF8 path;
  variant_icon_path(library, current_category_name, variant, path, kUserBase);
  TbxHandle pixmap = new_drawing_pixmap(kVariantIconSide, kVariantIconSide);
  if (!pixmap) return;
  BrushVariantRecord& b = current_brush_variant;
  const float radius = b.radius;
  const uint8_t drawing = icon_drawing_flag;
  b.radius = kIconRadius;
  icon_drawing_flag = 1;
  const ShortRect rect{0, 0, kVariantIconSide, kVariantIconSide};
  draw_dab_preview(pixmap, &rect, kPreviewDrawMessage, 0x00FFFFFF, 0);
  b.radius = radius;
  icon_drawing_flag = drawing;
  tbx_lock_handle(pixmap);
  write_pixels_as_jpeg_file(kVariantIconSide, kVariantIconSide, small_pixmap_pixels(pixmap), path);
  tbx_free_handle(pixmap);
}

void paint_preview_stroke(StrokePreview& preview, int16_t step_divisor) {
  preview.SetColors(kPreviewPaper, kPreviewBorder, 11);
  preview.SetStroke(kPreviewStrokeId, startup_globals().applicationResourceFile, true, 1, 1);
  // The step follows from the stroke's point count, so the stroke is set first: 400 points with a
  // divisor of 40 give a step of 10. A divisor below 1 counts as 1.
  preview.SetStep(static_cast<int16_t>(preview.PointCount() / std::max<int16_t>(step_divisor, 1)));
  // The preview paints in black with the preview's radius.
  BrushVariantRecord& b = current_brush_variant;
  // Copied by value, since current_colours() hands out the live colours that are changed just
  // below.
  const CurrentColours colours = current_colours();
  const uint32_t painting = painting_colour();
  const float radius = b.radius;
  current_colours().current = 0;
  set_painting_colour(0);
  b.radius = kStrokePreviewRadius;
  build_current_variant(false);
  preview.Draw();
  current_colours() = colours;
  set_painting_colour(painting);
  b.radius = radius;
  // The first build left the dab at the preview's radius; this one runs after the old values are
  // back, so the artist's brush returns.
  build_current_variant(false);
}

void make_variant_stroke_preview(const unsigned char* variant) {
  TQZStringUTF8 path;
  variant_stroke_preview_path(current_brush_library_name, current_category_name, variant, path, kUserBase);
  StrokePreview preview(kStrokePreviewColumns, kStrokePreviewRows, 72.0, -1);
  paint_preview_stroke(preview, kPreviewStepDivisor);
  TbxHandle picture = preview.Picture();
  if (!picture) return;
  const int32_t count = int32_t{kStrokePreviewRows} * kStrokePreviewColumns;
  std::vector<uint32_t> block(small_pixmap_pixels(picture), small_pixmap_pixels(picture) + count);
  // The writer takes rows before columns, the reverse of the StrokePreview constructor.
  write_pixels_as_jpeg_file(kStrokePreviewRows, kStrokePreviewColumns, block.data(), path);
}

void refresh_dab_model() { build_current_variant(false); }
