// A layer group, and the base of every picture: an item with a list of child items it owns.
#pragma once

#include "document/tree/cruiser.h"

class cruiser_group : public cruiser {
 public:
  cruiser_group();
  ~cruiser_group() override;

  void append_child(cruiser* item);
  cruiser* first_child() const;

  ListHead children;
};
