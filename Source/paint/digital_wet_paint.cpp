/*
 * Keeps a picture's wet plane and its wet-paint object together: makes both on demand, replaces
 * the object for a copied picture, and finds the wet area again after paint has moved.
 */
#include "paint/digital_wet_paint.h"

#include <new>

#include "direzazida.h"
#include "document/tree/picture.h"
#include "paint/water_color_layer.h"
#include "PicDB/picture_database.h"
#include "rip.h"


DirezazIda* prepare_wet_paint(picture* p) {
  if (!p) return nullptr;
  IPictureDatabase* plane = p->plane_database(plane_wet_1);
  if (!plane || !plane->IsValid()) {
    plane = IRIP::CreatePictureDatabase(p->width, p->height, 0, tdt_pixel32, 0.0, 0.0);
    if (!plane) return nullptr;
    p->planes[plane_wet_1].release();
    // Until adopted, the new plane belongs to this function, which must dispose of it on failure.
    if (!p->planes[plane_wet_1].adopt(plane, p)) {
      plane->dispose_database();
      return nullptr;
    }
  }
  // When this allocation fails the plane stays, and a later call tries only the object again.
  if (!p->wet_layer) p->wet_layer = new (std::nothrow) DirezazIda(p, kWetPaintSetting, false);
  return p->wet_layer;
}

void renew_wet_paint(picture* made, const DirezazIda& source) {
  if (!made) return;
  IPictureDatabase* plane = made->plane_database(plane_wet_1);
  if (!plane || !plane->IsValid()) return;
  delete made->wet_layer;
  made->wet_layer = new (std::nothrow) DirezazIda(made, kWetPaintSetting, false);
  if (!made->wet_layer) return;
  made->wet_layer->effects_pending = source.effects_pending;
  made->wet_layer->diffusion_pending = source.diffusion_pending;
  made->wet_layer->SetWetRect(made);
}

void find_wet_area_again(picture* p) {
  if (!p) return;
  if (auto* water = dynamic_cast<water_color_layer*>(p)) water->find_wet_area();
  IPictureDatabase* plane = p->plane_database(plane_wet_1);
  if (p->wet_layer && plane && plane->IsValid()) p->wet_layer->SetWetRect(p);
}
