/*
 * Makes the next or previous document in the circular document list current, wrapping at either
 * end.
 */
#include "commands/document_switching.h"

#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "windows/document_lifecycle.h"

namespace {

void step(bool forward) {
  canvas* c = current_canvas;
  if (!c || !c->link.next || !c->link.prev) return;
  ListHead& list = document_list();
  ListNode* n = forward ? c->link.next : c->link.prev;
  // The list head is no document and is stepped over: with A, B, C, forward from C gives A.
  if (n == &list) n = forward ? list.next : list.prev;
  if (n == &c->link || n == &list) return;
  set_current_document(document_of_link(n));
}

}  // namespace

void select_next_document() { step(true); }

void select_previous_document() { step(false); }
