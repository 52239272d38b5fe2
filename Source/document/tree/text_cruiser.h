// A text item of the layer stack.
#pragma once

#include "document/tree/cruiser.h"

struct TextRecord;

class text_cruiser : public cruiser {
 public:
  text_cruiser();
  ~text_cruiser() override;

  TextRecord* text_record = nullptr;  // owned
};
