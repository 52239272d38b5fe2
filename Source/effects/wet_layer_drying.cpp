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
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "app/files/preferences.h"
#include "tbx_alert.h"
#include "tbx_rect.h"

namespace {

// The engine dries into the pixels in its canvas form, which keeps each pixel's top byte: on a
// layer the paint laid over clear pixels would stay clear and be lost. A layer's wet paint is
// therefore first laid into its pixels as the layer shows it (clear pixels take as much opacity
// as the paint gives them) and taken off the wet plane; the engine's drying then finds it dry and
// only does its bookkeeping (the wet area, the pending effects, the recorded "dry").
bool settle_layer_wet_paint(picture* target) {
  IPictureDatabase* colour = target->plane_database(plane_colour);
  IPictureDatabase* wet = target->plane_database(plane_wet_1);
  if (!colour || !wet || !colour->IsValid() || !wet->IsValid()) return true;
  return DirezazIda::MergeWetRows(colour, wet, target->wet_layer->GetWetRect(), target->height, target->width, true,
                                  wet_fringe_value);
}

// Dries a picture's wet paint into its pixels, the canvas's or a layer's. False when the tile
// engine could not serve some row: what was dried is in the pixels, the rest is still wet and the
// wet layer keeps its whole wet area.
bool dry_wet_paint(picture* target) {
  if (!target->wet_layer) return true;
  if (!target->is_canvas && !settle_layer_wet_paint(target)) return false;
  return target->wet_layer->DryAll(target, wet_fringe_value);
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

namespace {

// The current document's wet layer dried under one undo step. When the tile engine could not
// serve some row the step is taken back, the pixels and the wet paint as they were, and the
// memory message is shown; false then.
bool dry_current_document_wet_layer() {
  canvas* c = current_canvas;
  if (!c) return true;
  picture* target = menu_target(c);
  const TileLossWatch watch;
  if (target == c) {
    checkpoint_canvas_pixels(c, c->bounds, kDryWetLayerOpcode);
  } else {
    checkpoint_current_layer(c, nullptr, kDryWetLayerOpcode);
  }
  if (!dry_wet_paint(target) || watch.tiles_lost()) {
    watch.take_back();
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  end_undo_checkpoint();
  return true;
}

}  // namespace

void dry_wet_layer_menu_action() { dry_current_document_wet_layer(); }

bool dry_digital_wet_layer(picture* target, uint8_t* ask, bool current_document) {
  if (ask && *ask) {
    const bool agreed = user_agrees();
    *ask = agreed ? 1 : 0;
    if (!agreed) return false;
  }
  if (!target || !target->wet_layer) return true;
  if (current_document) return dry_current_document_wet_layer();
  // Without undo nothing could give the planes back: the drying stops at the first row the tile
  // engine cannot serve, and the wet layer stays with what is still wet on it.
  if (!dry_wet_paint(target)) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  delete target->wet_layer;
  target->wet_layer = nullptr;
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
  return bare_script_command(mode, session, argument, kDryWetLayerOpcode, "dry\n", on_wet_layer([](canvas*, picture* target) {
    // Played back without undo: the drying stops at a row the tile engine cannot serve.
    if (!dry_wet_paint(target)) error_alert(kOutOfMemoryAlert);
  }));
}

// The document area of a picture's wet area shown again.
void redraw_wet_area(canvas* c, const picture* target, const Rect& wet) {
  if (wet.right <= wet.left || wet.bottom <= wet.top) return;
  const ShortRect own{wet.top, wet.left, wet.bottom, wet.right};
  update_canvas_area(c, target == c ? own : tbx_moved_rect(own, target->origin_h, target->origin_v));
}

void diffuse_current_wet_layer() {
  on_wet_layer([](canvas* c, picture* target) {
    DirezazIda& wet = *target->wet_layer;
    const Rect before = wet.GetWetRect();
    wet.PostDiffuse(target, c, preserve_transparency_on());
    // The pass changes how the paint shows over its whole wet area and carries it further.
    redraw_wet_area(c, target, before);
    redraw_wet_area(c, target, wet.GetWetRect());
  })();
}

void diffuse_wet_layer_menu_action() {
  canvas* c = current_canvas;
  if (!c) return;
  picture* target = playback_target(c);
  if (!target->wet_layer || target->wet_layer->AllDry()) return;
  // A step of its own, so that its undo takes back the spreading alone and not the stroke that
  // laid the paint; the spreading reaches past the tiles that stroke kept.
  const TileLossWatch watch;
  if (target == c) {
    checkpoint_canvas_pixels(c, c->bounds, kDiffuseWetLayerOpcode);
  } else {
    checkpoint_given_layer(c, target, nullptr, kDiffuseWetLayerOpcode);
  }
  diffuse_current_wet_layer();
  if (watch.tiles_lost()) {
    watch.take_back();
    error_alert(kOutOfMemoryAlert);
    return;
  }
  end_undo_checkpoint();
}

bool diffuse_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return bare_script_command(mode, session, argument, kDiffuseWetLayerOpcode, "diffuse\n", diffuse_current_wet_layer);
}
