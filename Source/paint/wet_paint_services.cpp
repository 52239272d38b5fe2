/*
 * Fills the document's two hooks for wet-paint objects: one copies an object, giving null for null
 * or when memory is short, the other deletes it.
 */
#include "paint/wet_paint_services.h"

#include <new>

#include "direzazida.h"
#include "document/tree/document_hooks.h"

namespace {

DirezazIda* copy_wet(const DirezazIda* wet) {
  return wet ? new (std::nothrow) DirezazIda(*wet) : nullptr;
}

void delete_wet(DirezazIda* wet) { delete wet; }

}  // namespace

void install_wet_paint_services() {
  DocumentHooks& d = document_hooks();
  d.copy_digital_wet = copy_wet;
  d.delete_digital_wet = delete_wet;
}
