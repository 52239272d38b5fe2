#include "effects/wet_layer_drying.h"

#include <algorithm>
#include <vector>

#include "scripts/bare_script_command.h"

#include "app/dialogs/alerts.h"
#include "app/text/string_lists.h"
#include "brushes/wet_fringe.h"
#include "direzazida.h"
#include "document/tree/picture.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "app/files/preferences.h"
#include "tbx_alert.h"

namespace {

// The engine dries into the pixels in its canvas form, which keeps each pixel's top byte: on a
// layer the paint laid over clear pixels would stay clear and be lost. A layer's wet paint is
// therefore first laid into its pixels as the layer shows it (clear pixels take as much opacity
// as the paint gives them) and taken off the wet plane; the engine's drying then finds it dry and
// only does its bookkeeping (the wet area, the pending effects, the recorded "dry").
void settle_layer_wet_paint(picture* target) {
  IPictureDatabase* colour = target->plane_database(plane_colour);
  IPictureDatabase* wet = target->plane_database(plane_wet_1);
  if (!colour || !wet || !colour->IsValid() || !wet->IsValid()) return;
  const Rect r = target->wet_layer->GetWetRect();
  const int32_t top = std::max<int32_t>(0, r.top), left = std::max<int32_t>(0, r.left);
  const int32_t bottom = std::min<int32_t>(target->height, r.bottom), right = std::min<int32_t>(target->width, r.right);
  if (right <= left) return;
  const auto n = static_cast<int16_t>(right - left);
  std::vector<uint32_t> row(static_cast<size_t>(n)), paint(static_cast<size_t>(n));
  const std::vector<uint32_t> dry(static_cast<size_t>(n), wet->GetConstValue() == 0xFFFFFFFFu ? 0xFFFFFFFFu : 0u);
  for (int32_t v = top; v < bottom; ++v) {
    const auto y = static_cast<int16_t>(v);
    colour->pb_get(y, static_cast<int16_t>(left), n, row.data());
    wet->pb_get(y, static_cast<int16_t>(left), n, paint.data());
    DirezazIda::ApplyWetPaintLayer(row.data(), paint.data(), n, wet_fringe_value);
    colour->pb_put(y, static_cast<int16_t>(left), n, row.data());
    wet->pb_put(y, static_cast<int16_t>(left), n, dry.data());
  }
}

// Dries a picture's wet paint into its pixels, the canvas's or a layer's.
void dry_wet_paint(picture* target) {
  if (!target->wet_layer) return;
  if (!target->is_canvas) settle_layer_wet_paint(target);
  target->wet_layer->DryAll(target, wet_fringe_value);
}

// The current image layer, else the canvas.
picture* menu_target(canvas* c) {
  if (c->current_layer && c->current_layer->kind == kind_image_layer)
    if (auto* p = dynamic_cast<picture*>(c->current_layer)) return p;
  return c;
}

bool user_agrees() {
  unsigned char question[256] = {0};
  get_indexed_pstring(question, kDryQuestionList, kDryQuestionItem);
  tbx_set_alert_params(question, nullptr, nullptr, nullptr);
  return show_alert_style2(kAlertDryWetPaint) == 1;
}

}  // namespace

void dry_wet_layer_menu_action() {
  canvas* c = current_canvas;
  if (!c) return;
  picture* target = menu_target(c);
  if (target == c) {
    checkpoint_canvas_pixels(c, c->bounds, kDryWetLayerOpcode);
  } else {
    checkpoint_current_layer(c, nullptr, kDryWetLayerOpcode);
  }
  dry_wet_paint(target);
  end_undo_checkpoint();
}

bool dry_digital_wet_layer(picture* target, uint8_t* ask, bool current_document) {
  if (ask && *ask) {
    const bool agreed = user_agrees();
    *ask = agreed ? 1 : 0;
    if (!agreed) return false;
  }
  if (!target || !target->wet_layer) return true;
  if (!current_document) {
    dry_wet_paint(target);
    delete target->wet_layer;
    target->wet_layer = nullptr;
    return true;
  }
  dry_wet_layer_menu_action();
  return true;
}

void record_dry_command() { record_opcode(kDryWetLayerOpcode); }

namespace {

// The picture a played-back dry or diffuse works on: the current layer whatever its kind, else
// the canvas.
picture* playback_target(canvas* c) {
  if (c->current_layer)
    if (auto* p = dynamic_cast<picture*>(c->current_layer)) return p;
  return c;
}

// Playback works on the current document's target, when it has a wet layer.
template <typename Play>
auto on_wet_layer(Play play) {
  return [play] {
    if (canvas* c = current_canvas) {
      picture* target = playback_target(c);
      if (target->wet_layer) play(c, target);
    }
  };
}

}  // namespace

bool dry_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return bare_script_command(mode, session, argument, kDryWetLayerOpcode, "dry\n", on_wet_layer([](canvas*, picture* target) { dry_wet_paint(target); }));
}

bool diffuse_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return bare_script_command(mode, session, argument, kDiffuseWetLayerOpcode, "diffuse\n", on_wet_layer([](canvas* c, picture* target) {
    target->wet_layer->PostDiffuse(target, c, preserve_transparency_on());
  }));
}
