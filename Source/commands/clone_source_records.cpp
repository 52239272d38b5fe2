#include "commands/clone_source_records.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/text/text_conversions.h"
#include "document/tree/canvas.h"
#include "QZCharset.h"
#include "scripts/pstring_records.h"

void clone_source_record_name(const canvas* source, unsigned char* out) {
  out[0] = 0;
  if (!source) return;
  const std::string bytes = w_to_mb(utf8_to_w(source->file_name));
  const size_t length = std::min<size_t>(bytes.size(), 255);
  out[0] = static_cast<unsigned char>(length);
  std::memcpy(out + 1, bytes.data(), length);
}

void record_set_clone_source(canvas* source) {
  if (!source) return;
  unsigned char name[256] = {};
  clone_source_record_name(source, name);
  record_pstring(kSetCloneSourceOpcode, name);
}
