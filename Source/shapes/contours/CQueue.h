// The node of an intrusive circular doubly linked list. A list head is itself a node (often
// embedded in its owner) that points at itself while the list is empty; appending links the new
// node between the head's previous node and the head, so list order is the order of appending.
#pragma once

class CQueue {
 public:
  CQueue() : next(this), previous(this) {}
  CQueue(const CQueue&) = delete;
  CQueue& operator=(const CQueue&) = delete;
  virtual ~CQueue() = default;
  // The second slot of the table: derived records may hook it; the list itself never needs it.
  virtual void Idle() {}

  bool Empty() const { return next == this; }
  void Append(CQueue* node) {
    node->previous = previous;
    node->next = this;
    previous->next = node;
    previous = node;
  }
  void Unlink() {
    previous->next = next;
    next->previous = previous;
    next = previous = this;
  }

  CQueue* next;
  CQueue* previous;
};
