/*
 * Frees the owned text record in two steps, destroy() before delete.
 */
#include "document/tree/text_cruiser.h"

#include "text/TextRecord.h"

text_cruiser::text_cruiser() { kind = kind_text; }

text_cruiser::~text_cruiser() {
  if (text_record) text_record->destroy();
  delete text_record;
  text_record = nullptr;
}
