/*
 * Checks that a text is translated only on an exact byte match and otherwise comes back unchanged,
 * both into a separate buffer and in place.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/text/reverse_lookup.h"

namespace {

// The count goes into byte 0, so a text can hold at most 255 bytes. The zero fill up to 256 bytes
// leaves an in-place translation room for the longest such text, even when it is longer than the
// one it replaces.
std::basic_string<unsigned char> p(const std::string& s) {
  std::basic_string<unsigned char> out(1, static_cast<unsigned char>(s.size()));
  out.append(s.begin(), s.end());
  out.resize(256, 0);
  return out;
}

std::string text(const unsigned char* t) { return std::string(reinterpret_cast<const char*>(t) + 1, t[0]); }

TEST(ReverseLookup, TranslatesKnownTextsAndPassesOthersThrough) {
  CReverseLookup lookup;
  lookup.Set(p("Papier fin").data(), p("Fine Paper").data());
  lookup.Set(p("Papier fin").data(), p("Fine Grain").data());  // the later entry holds
  lookup.Set(p("\xE9toile").data(), p("Star").data());       // bytes above 127 compare bytewise

  unsigned char out[256];
  lookup.Translate(p("Papier fin").data(), out);
  EXPECT_EQ(text(out), "Fine Grain");
  lookup.Translate(p("\xE9toile").data(), out);
  EXPECT_EQ(text(out), "Star");
  lookup.Translate(p("papier fin").data(), out);  // letter case matters
  EXPECT_EQ(text(out), "papier fin");
  lookup.Translate(p("").data(), out);
  EXPECT_EQ(text(out), "");

  auto in_place = p("Papier fin");
  lookup.TranslateInPlace(in_place.data());
  EXPECT_EQ(text(in_place.data()), "Fine Grain");
  auto unknown = p("Toile");
  lookup.TranslateInPlace(unknown.data());
  EXPECT_EQ(text(unknown.data()), "Toile");
}

}  // namespace
