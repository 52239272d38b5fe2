#include "document/tree/layer.h"

#include "transform/ReferenceRecord.h"

layer::~layer() {
  // The transform state means something only while the layer is framed.
  if (framed) {
    if (transform_state == transform_in_progress) {
      release_cruiser(transform_source);
    } else if (transform_state == transform_reference && reference_record) {
      release_image_pyramid(reference_record);
    }
    transform_source = nullptr;
    reference_record = nullptr;
  }
}

IPictureDatabase* layer::extra_plane(int16_t) { return nullptr; }
