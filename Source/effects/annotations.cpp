#include "effects/annotations.h"

#include <cstring>

#include "document/tree/picture.h"
#include "tbx_memory.h"

TbxHandle build_annotation_record(const picture& p) {
  const int32_t bytes = static_cast<int32_t>(p.annotations.size()) * kAnnotationRecordBytes;
  TbxHandle h = tbx_alloc_handle_clear(bytes);
  if (!h) return nullptr;
  auto* b = reinterpret_cast<uint8_t*>(*h);
  for (const PictureAnnotation& a : p.annotations) {
    for (int i = 0; i < 4; ++i) {
      b[2 * i] = static_cast<uint8_t>(a.values[i]);
      b[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(a.values[i]) >> 8);
    }
    std::memcpy(b + 8, a.text, sizeof a.text);
    b += kAnnotationRecordBytes;
  }
  return h;
}

void load_annotations(picture* p, TbxHandle record) {
  if (!p) return;
  p->annotations.clear();
  if (!record || !*record) return;
  const int32_t count = tbx_get_handle_size(record) / kAnnotationRecordBytes;
  const auto* b = reinterpret_cast<const uint8_t*>(*record);
  for (int32_t k = 0; k < count; ++k, b += kAnnotationRecordBytes) {
    PictureAnnotation a;
    for (int i = 0; i < 4; ++i) a.values[i] = static_cast<int16_t>(b[2 * i] | (b[2 * i + 1] << 8));
    std::memcpy(a.text, b + 8, sizeof a.text);
    p->annotations.push_back(a);
  }
}

void copy_annotations(picture* target, const picture* source) {
  if (target && source && target != source) target->annotations = source->annotations;
}

void offset_annotations(picture* p, int16_t dh, int16_t dv) {
  if (!p) return;
  for (PictureAnnotation& a : p->annotations) {
    a.values[0] = static_cast<int16_t>(a.values[0] + dv);
    a.values[1] = static_cast<int16_t>(a.values[1] + dh);
  }
}
