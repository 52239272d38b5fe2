// A rendered small picture of a document, a layer-stack item or a mask channel, owned by its
// document's thumbnail cache; the kinds differ in how they read a row of what they show.
#pragma once

#include <cstdint>

class CThumbnail {
 public:
  CThumbnail() = default;
  virtual ~CThumbnail() = default;
  CThumbnail(const CThumbnail&) = delete;
  CThumbnail& operator=(const CThumbnail&) = delete;

  // The maximum size in pixels the thumbnail was last rendered for; 0 before.
  int32_t size = 0;
};
