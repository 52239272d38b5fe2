#include "color/cm_settings.h"
#include "color/CMDocument.h"
#include "color/CMSManager.h"
#include "color/ICMProfile.h"
#include "color/Win_CMTransform.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_pool.h"
#include "effects/wet_layer_drying.h"
#include "PicDB/picture_database.h"
#include "selection/floating_selections.h"
#include "text/TextRecord.h"
#include "text/text_record.h"
#include "Tiles/tile.h"
#include "Tiles/tile_constants.h"

ICMTransform* current_colour_transform = nullptr;

namespace {

void convert_pixels(uint32_t* pixels, int32_t count, int32_t rows) {
  if (current_colour_transform)
    CMSManager::Instance()->TranslatePixels(current_colour_transform, pixels, static_cast<uint32_t>(count * 4),
                                            static_cast<uint32_t>(rows));
}

void convert_plane(IPictureDatabase* db) {
  if (!db || !db->IsValid()) return;
  for (int16_t row = 0; row < db->GetYTiles(); ++row) {
    for (int16_t column = 0; column < db->GetXTiles(); ++column) {
      ITile* tile = db->load_tile(column, row, true, false);
      if (!tile) continue;
      tile->Lock();
      convert_pixels(tile->pixels(), RIP::kTileSide, RIP::kTileSide);
      tile->Unlock();
    }
  }
}

}  // namespace

void convert_item_to_profile(cruiser* item) {
  if (!item) return;
  if (item->kind == kind_shape) {
    if (auto* s = dynamic_cast<shape*>(item)) {
      uint32_t colours[2] = {s->fill_colour, s->stroke_colour};
      convert_pixels(colours, 2, 1);
      s->fill_colour = colours[0];
      s->stroke_colour = colours[1];
    }
    return;
  }
  if (item->kind == kind_text) {
    auto* t = dynamic_cast<text_cruiser*>(item);
    if (t && t->text_record)
      if (uint32_t* colours = text_record_colours(t->text_record)) {
        convert_pixels(colours, 2, 1);
        // The layout draws with its own copies of the two colours.
        t->text_record->set_color(colours[0]);
        t->text_record->set_shadow_color(colours[1]);
      }
    return;
  }
  auto* p = dynamic_cast<picture*>(item);
  if (!p) return;
  convert_plane(p->plane_database(plane_colour));
}

bool canvas::convert_to_profile(ICMProfile* profile, uint32_t engine, int32_t intent, uint8_t drop_floating) {
  ICMTransform* transform = Win_CMTransform::Create();
  if (!transform) return false;
  const ICMProfile* source = colour_document ? colour_document->GetProfile() : nullptr;
  if (!transform->Create(source, profile, engine, intent)) {
    transform->Release();
    CMSManager::Instance()->SelectEngine();
    return false;
  }
  // The wet paint goes into the pixels before anything changes: paint left wet would keep the old
  // profile's colours over converted ones. A drying the tile engine could not finish has said so
  // and stops the conversion with the picture, its wet paint and its history as they were.
  uint8_t ask = 0;
  if (wet_layer && !dry_digital_wet_layer(this, &ask, false)) {
    transform->Release();
    CMSManager::Instance()->SelectEngine();
    return false;
  }
  current_colour_transform = transform;
  // The conversion keeps no record of its own, and the records before it hold the old profile's
  // colours and the layers the flattening is about to release: undoing one of them afterwards
  // would paint old colours into the converted picture or work on a layer that is gone. They go
  // first, while the layers they name still exist.
  free_undo_list(undo_records);
  free_undo_list(redo_records);
  update_undo_availability();
  if (drop_floating) drop_selected_layers(this, false);
  LayerWalker walk;
  walk.Init(&children, true, true);
  for (cruiser* item = walk.Next(); item; item = walk.Next()) convert_item_to_profile(item);
  convert_item_to_profile(this);
  current_colour_transform = nullptr;
  if (colour_document && profile) colour_document->AssignProfile(*profile);
  set_document_changed(document_changed, true);
  transform->Release();
  CMSManager::Instance()->SelectEngine();
  return true;
}
