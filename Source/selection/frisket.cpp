#include "selection/frisket.h"

#include <cstddef>

static_assert(offsetof(Frisket, link) == 0, "a list node must be its frisket");

void free_frisket(Frisket* f) {
  if (!f) return;
  if (f->link.next && f->link.prev) list_unlink(f->link);
  free_frisket_list(f->members);
  delete f;
}

void free_frisket_list(ListHead& head) {
  if (!head.next) {
    list_head_init(head);
    return;
  }
  ListNode* node = head.next;
  while (node && node != &head) {
    ListNode* next = node->next;
    Frisket* f = Frisket::from_link(node);
    f->link.next = f->link.prev = nullptr;
    free_frisket_list(f->members);
    delete f;
    node = next;
  }
  list_head_init(head);
}
