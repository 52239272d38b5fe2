/*
 * Hands every caller the same table, its pointers initially null.
 */
#include "paint/canvas_overlays.h"

OverlayServices& overlay_services() {
  static OverlayServices services;
  return services;
}
