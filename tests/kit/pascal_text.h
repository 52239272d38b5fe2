// A length-prefixed copy of a text (at most 255 characters) where the program takes such names.
//
//   CCmdSetPaper paper(testkit::PascalText("Papers.pap"), testkit::PascalText("Linen"), ...);
#pragma once

#include <cstring>
#include <string>

namespace testkit {

struct PascalText {
  explicit PascalText(const std::string& text) {
    const size_t length = text.size() < 255 ? text.size() : 255;
    bytes[0] = static_cast<unsigned char>(length);
    std::memcpy(bytes + 1, text.data(), length);
  }
  operator const unsigned char*() const { return bytes; }
  unsigned char bytes[256] = {};
};

}  // namespace testkit
