#include "document/layers/layer_combine.h"

#include <cstring>

#include "composite_methods.h"
#include "content/zip_archive_bridge.h"
#include "document/tree/layer.h"
#include "document/tree/shape.h"
#include "rip.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/shape_fields.h"

void setup_layer_combine_for_document(picture* item, uint8_t accumulate) {
  if (!item) return;
  const auto* l = dynamic_cast<const layer*>(item);
  const int16_t method = l ? l->composite_method : int16_t{kCompositeNormal};
  IRIP::float_combine_setup(item->attributes.opacity, item->view_as_mask != 0, method,
                            item->attributes.mask_enabled != 0, item->attributes.mask_inverted != 0,
                            item->draw_restricted != 0, item->draw_inside != 0,
                            accumulate != 0);
}

void setup_shape_combine(const cruiser* item, uint8_t stroke) {
  const auto* s = dynamic_cast<const shape*>(item);
  if (!s) return;
  const int16_t method = stroke ? stroke_composite(*s) : fill_composite(*s);
  IRIP::float_combine_setup_shapes(stroke ? shape_stroke_opacity(*s) : shape_fill_opacity(*s), method);
}

namespace {

constexpr size_t kArchivePathBytes = 260;

// The name, and "." with the extension when there is one, cut to the path buffer.
void archive_path(char (&path)[kArchivePathBytes], const char* name, const char* extension) {
  std::memset(path, 0, sizeof path);
  std::strncpy(path, name ? name : "", kArchivePathBytes - 1);
  if (extension) {
    std::strncat(path, ".", kArchivePathBytes - 1 - std::strlen(path));
    std::strncat(path, extension, kArchivePathBytes - 1 - std::strlen(path));
  }
}

}  // namespace

int32_t unzip_archive_to_folder(const char* archive_name, const char* extension, const char* folder) {
  char path[kArchivePathBytes];
  archive_path(path, archive_name, extension);
  ZipArchiveBridge bridge;
  return bridge.Unzip(path, folder) ? 0 : kArchiveFailed;
}

int32_t zip_folder_to_archive(const char* folder, const char* archive_name, const char* extension) {
  char path[kArchivePathBytes];
  archive_path(path, archive_name, extension);
  ZipArchiveBridge bridge;
  return bridge.Zip(folder, path) ? 0 : kArchiveFailed;
}
