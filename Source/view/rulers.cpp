#include "view/rulers.h"

#include "document/tree/canvas.h"
#include "document/tree/RulerState.h"
#include "tbx_memory.h"

bool rulers_shown(const canvas* c) { return c && c->rulers && c->rulers->words[0] != 0; }

void free_rulers(RulerState* rulers) {
  if (!rulers) return;
  rulers->~RulerState();
  tbx_free_block(rulers);
}
