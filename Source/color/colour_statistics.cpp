/*
 * Sets up three list heads and frees their nodes one by one, unlinking before freeing; a head with
 * a null next is skipped.
 */
#include "color/colour_statistics.h"

#include "tbx_memory.h"

void init_colour_statistics(ListHead lists[3]) {
  for (int i = 0; i < 3; ++i) list_head_init(lists[i]);
}

void free_colour_statistics(ListHead lists[3]) {
  for (int i = 0; i < 3; ++i) {
    ListHead& head = lists[i];
    if (!head.next) continue;
    while (!list_head_empty(head)) {
      ListNode* n = head.next;
      list_unlink(*n);
      tbx_free_block(n);
    }
    list_head_init(head);
  }
}
