#include "document/tree/text_cruiser.h"

#include "document/tree/document_hooks.h"

text_cruiser::text_cruiser() { kind = kind_text; }

text_cruiser::~text_cruiser() {
  if (text_record) {
    if (DocumentHooks& hooks = document_hooks(); hooks.delete_text_record)
      hooks.delete_text_record(text_record);
  }
  text_record = nullptr;
}
