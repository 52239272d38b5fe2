#include "document/undo/source_image.h"

#include <memory>
#include <new>
#include <vector>

#include "commands/control_binding.h"
#include "commands/document_menus.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/document_hooks.h"
#include "document/tree/layer.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/undo/undo_hooks.h"
#include "document/undo/undo_pool.h"
#include "Framework/StringTable.h"
#include "PicDB/picture_database.h"
#include "win32_strings.h"

SourceImageHooks& source_image_hooks() {
  static SourceImageHooks hooks;
  return hooks;
}

namespace {

constexpr const wchar_t* kCanvasCategory = L"Canvas";

void remove_old_source_layer(canvas* c) {
  if (list_head_empty(c->children)) return;
  LayerWalker walk;
  walk.Init(&c->children, true, true);
  while (cruiser* item = walk.Next()) {
    if (!(item->flags & kItemCloneSource)) continue;
    if (SourceImageHooks& h = source_image_hooks(); h.unlink_layer_from_stack)
      h.unlink_layer_from_stack(c, item);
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

void canvas::set_source_image(picture* source) {
  if (!source || source->width <= 0 || source->height <= 0) return;
  UndoGroupScope group(this, kCanvasCategory, L"Source Image");
  SourceImageHooks& h = source_image_hooks();
  UndoHooks& u = undo_hooks();
  remove_old_source_layer(this);
  layer* l = nullptr;
  if (h.create_layer_at_rect)
    l = h.create_layer_at_rect(this, ShortRect{0, 0, source->height, source->width},
                               paper_colour);
  if (!l) return;
  l->flags |= kSourceImageLayerFlags;
  if (u.rebuild_channels_list) u.rebuild_channels_list();
  if (u.refresh_layer_controls) u.refresh_layer_controls(1);
  // A failing buffer throws; the scope closes the group on the way out.
  std::vector<uint32_t> row(static_cast<size_t>(source->width));
  IPictureDatabase* plane = l->planes[plane_colour].database();
  for (int16_t r = 0; r < source->height; ++r) {
    if (h.get_composited_row) h.get_composited_row(source, r, source->width, row.data());
    for (uint32_t& p : row) p &= 0x00FFFFFF;
    if (plane)
      plane->pb_put(static_cast<int16_t>(l->origin_v + r), l->origin_h, source->width, row.data());
  }
  const SourceImageFit fit = fit_source_image(width, height, source->width, source->height);
  l->origin_h = static_cast<int16_t>(l->origin_h + fit.dh);
  l->origin_v = static_cast<int16_t>(l->origin_v + fit.dv);
  l->bounds.top = static_cast<int16_t>(l->bounds.top + fit.dv);
  l->bounds.bottom = static_cast<int16_t>(l->bounds.bottom + fit.dv);
  l->bounds.left = static_cast<int16_t>(l->bounds.left + fit.dh);
  l->bounds.right = static_cast<int16_t>(l->bounds.right + fit.dh);
  if (fit.scale < 1.0f && h.scale_layer_item) h.scale_layer_item(l, fit.scale, 0);
  clone_copy_stale = 1;
  if (h.refresh_auto_painting_controls) h.refresh_auto_painting_controls();
  redraw_bound_controls(kCloneSourceControls, false);
}

void canvas::use_open_image() {
  UndoGroupScope group(this, kCanvasCategory, L"Source Image");
  SourceImageHooks& h = source_image_hooks();
  if (DocumentHooks& d = document_hooks(); d.drop_selected_layers) d.drop_selected_layers(this, 1);
  if (wet_layer && h.dry_all_wet_paint) h.dry_all_wet_paint(this);
  set_source_image(this);
  if (h.painting_colour && h.set_painting_colour && h.fill_kind && h.fill_opacity &&
      h.run_fill_dialog) {
    const uint32_t saved_colour = h.painting_colour();
    const int16_t saved_kind = *h.fill_kind();
    const double saved_opacity = *h.fill_opacity();
    h.set_painting_colour(paper_colour);
    *h.fill_kind() = 0;
    *h.fill_opacity() = 1.0;
    selection_present = 0;
    h.run_fill_dialog(-1, -1.0, 0);
    h.set_painting_colour(saved_colour);
    *h.fill_kind() = saved_kind;
    *h.fill_opacity() = saved_opacity;
  } else {
    selection_present = 0;
  }
  const std::wstring suffix = StringTable::Instance()->Lookup(kCanvasCategory, L"Painting Suffix");
  set_file_name(painting_name(file_name, plat::to_utf8(suffix)));
  if (file_info) file_info->SetType(1);
  update_window_title();
  rebuild_document_menus();
  set_document_changed(document_changed, true);
}

void source_image_select_command() {
  SourceImageHooks& h = source_image_hooks();
  if (!h.choose_image_file) return;
  const std::wstring title = StringTable::Instance()->Lookup(L"General", L"Select Source Image");
  const std::string path = h.choose_image_file(plat::to_utf16(title));
  if (path.empty()) return;
  if (canvas* c = current_canvas) {
    picture* p = h.open_picture ? h.open_picture(path) : nullptr;
    if (!p) return;
    c->set_source_image(p);
    p->release();
    return;
  }
  if (canvas* opened = h.open_document ? h.open_document(path) : nullptr) opened->use_open_image();
}

void use_open_image_command() {
  if (canvas* c = current_canvas) c->use_open_image();
}
