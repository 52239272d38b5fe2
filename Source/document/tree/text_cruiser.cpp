#include "document/tree/text_cruiser.h"

#include "text/text_record.h"

text_cruiser::text_cruiser() { kind = kind_text; }

text_cruiser::~text_cruiser() {
  delete_text_record(text_record);
  text_record = nullptr;
}
