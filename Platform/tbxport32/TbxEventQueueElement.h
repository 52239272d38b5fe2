// A queue element the program fills itself (tbx_new_event_record): the classic element's
// fields by name. It joins the queue when the program's next wait looks at the queue.
#pragma once

#include <cstdint>

#include "ShortPoint.h"

struct TbxEventQueueElement {
  TbxEventQueueElement* next = nullptr;
  int16_t type = 0;
  int16_t what = 0;
  uintptr_t message = 0;
  uint32_t when = 0;
  ShortPoint where;
  uint16_t modifiers = 0;
};
