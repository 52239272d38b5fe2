#include "document/tree/cruiser_group.h"

cruiser_group::cruiser_group() { list_head_init(children); }

cruiser_group::~cruiser_group() {
  // Children go in list order; a picture that someone else still holds survives.
  while (!list_head_empty(children)) {
    ListNode* node = children.next;
    list_unlink(*node);
    cruiser::from_link(node)->release();
  }
}

void cruiser_group::append_child(cruiser* item) {
  if (item) list_append(children, item->link);
}

cruiser* cruiser_group::first_child() const {
  return list_head_empty(children) ? nullptr : cruiser::from_link(children.next);
}
