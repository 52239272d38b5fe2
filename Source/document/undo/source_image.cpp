#include "document/undo/source_image.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "brushes/auto_painting_palette.h"
#include "brushes/wet_fringe.h"
#include "color/current_colours.h"
#include "commands/control_binding.h"
#include "commands/control_binding.h"
#include "commands/document_menus.h"
#include "direzazida.h"
#include "document/layers/composited_rows.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_creation.h"
#include "document/layers/layer_stack.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "effects/fill_command.h"
#include "effects/fill_settings.h"
#include "effects/wet_layer_drying.h"
#include "files/open_flow.h"
#include "Framework/StringTable.h"
#include "PicDB/picture_database.h"
#include "selection/channel_list.h"
#include "selection/floating_selections.h"
#include "transform/scale_layer.h"
#include "win32_strings.h"
#include "windows/document_lifecycle.h"
#include "app/dialogs/alerts.h"
#include "document/undo/tile_loss_watch.h"

namespace {

constexpr const wchar_t* kCanvasCategory = L"Canvas";
constexpr int16_t kOpRemoveSourceLayer = 49;

void remove_old_source_layer(canvas* c) {
  if (list_head_empty(c->children)) return;
  LayerWalker walk;
  walk.Init(&c->children, true, true);
  while (cruiser* item = walk.Next()) {
    if (!(item->flags & kItemCloneSource)) continue;
    // The removal goes into a record of its own, so that the group's undo brings the layer back
    // (rather than into whatever record was newest).
    begin_layer_list_undo(kOpRemoveSourceLayer, c);
    unlink_layer_from_stack(c, item);
    return;
  }
}

}  // namespace

SourceImageFit fit_source_image(int16_t canvas_width, int16_t canvas_height, int16_t source_width,
                                int16_t source_height) {
  SourceImageFit fit;
  const float cw = canvas_width, ch = canvas_height, sw = source_width, sh = source_height;
  float s = 1.0f;
  if (cw / sw < s) s = cw / sw;
  if (ch / sh < s) s = ch / sh;
  fit.scale = s;
  fit.dh = static_cast<int16_t>((cw / s - sw) * 0.5f);
  fit.dv = static_cast<int16_t>((ch / s - sh) * 0.5f);
  return fit;
}

std::string painting_name(const std::string& file_name, const std::string& suffix) {
  const size_t point = file_name.rfind('.');
  return (point == std::string::npos ? file_name : file_name.substr(0, point)) + suffix;
}

bool canvas::set_source_image(picture* source) {
  if (!source || source->width <= 0 || source->height <= 0) return false;
  // Rows of the picture the tile engine could not serve would leave a source image in bands of
  // the picture and of paper, which the clone brushes would then paint from.
  const TileLossWatch watch(this);
  UndoGroupScope group(this, kCanvasCategory, L"Source Image");
  remove_old_source_layer(this);
  layer* l = create_layer_at_rect(this, 0, 0, source->width, source->height, false, false, paper_colour, false,
                                  true, true);
  if (!l) {
    watch.take_back();
    return false;
  }
  l->flags |= kSourceImageLayerFlags;
  rebuild_channels_list();
  refresh_layer_controls(true);
  // A failing buffer throws; the scope closes the group on the way out.
  std::vector<uint32_t> row(static_cast<size_t>(source->width));
  // Row r goes to the layer's row r: where its rectangle lies in its planes.
  IPictureDatabase* plane = l->planes[plane_colour].database();
  const auto top = static_cast<int16_t>(l->bounds.top - l->origin_v);
  const auto left = static_cast<int16_t>(l->bounds.left - l->origin_h);
  for (int16_t r = 0; r < source->height; ++r) {
    get_composited_row(source, r, 0, source->width, row.data(), 0, 0, 0);
    for (uint32_t& p : row) p &= 0x00FFFFFF;
    if (plane) plane->pb_put(static_cast<int16_t>(top + r), left, source->width, row.data());
  }
  const SourceImageFit fit = fit_source_image(width, height, source->width, source->height);
  l->origin_h = static_cast<int16_t>(l->origin_h + fit.dh);
  l->origin_v = static_cast<int16_t>(l->origin_v + fit.dv);
  l->bounds.top = static_cast<int16_t>(l->bounds.top + fit.dv);
  l->bounds.bottom = static_cast<int16_t>(l->bounds.bottom + fit.dv);
  l->bounds.left = static_cast<int16_t>(l->bounds.left + fit.dh);
  l->bounds.right = static_cast<int16_t>(l->bounds.right + fit.dh);
  if (fit.scale < 1.0f) scale_layer_item(l, fit.scale, 0);
  const bool lost = watch.take_back_if_lost();
  // Taken back, the old source image is there again: the clone source is made anew either way.
  clone_source_stale = 1;
  refresh_auto_painting_palette(true);
  redraw_bound_controls(kCloneSourceControls, false);
  return !lost;
}

void canvas::use_open_image() {
  // The command is one piece: a source image or a clearing that could not be made whole takes
  // back every undo record the command made, and the document keeps its name and its state. The
  // part that failed has said why.
  const TileLossWatch watch(this);
  UndoGroupScope group(this, kCanvasCategory, L"Source Image");
  // The painting is cleared to its paper below: wet paint the tile engine could not dry whole
  // would be lost under it, so the command stops with the picture as it was. The drying is kept
  // as the Dry command keeps it, so taking the command back gives the paint back wet.
  if (wet_layer) {
    checkpoint_canvas_pixels(this, bounds, kDryWetLayerOpcode);
    if (!wet_layer->DryAll(this, wet_fringe_value)) {
      watch.take_back();
      error_alert(kOutOfMemoryAlert);
      return;
    }
  }
  drop_selected_layers(this, true);
  if (!set_source_image(this)) {
    watch.take_back();
    return;
  }
  // The canvas is cleared to its paper with the fill, the user's fill settings kept around it.
  const uint32_t saved_colour = painting_colour();
  const int16_t saved_with = fill_with_setting;
  const double saved_opacity = fill_opacity_setting;
  const uint8_t had_selection = selection_active;
  set_painting_colour(paper_colour);
  fill_with_setting = kFillWithColour;
  fill_opacity_setting = 1.0;
  selection_active = 0;
  const bool cleared = run_fill(-1, false);
  set_painting_colour(saved_colour);
  fill_with_setting = saved_with;
  fill_opacity_setting = saved_opacity;
  if (!cleared) {
    selection_active = had_selection;
    watch.take_back();
    return;
  }
  const std::wstring suffix = StringTable::Instance()->Lookup(kCanvasCategory, L"Painting Suffix");
  set_file_name(painting_name(file_name, plat::to_utf8(suffix)));
  if (file_info) file_info->SetType(1);
  update_window_title();
  rebuild_document_menus();
  set_document_changed(document_changed, true);
}

