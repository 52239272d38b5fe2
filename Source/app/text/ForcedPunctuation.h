// The numeric punctuation of numbers the program keeps as text: the classic facet (no digit
// grouping, "," as the unused thousands separator, "true"/"false") with a decimal point of the
// caller's choosing, so the text reads back the same whatever the user's regional settings.
#pragma once

#include <cstddef>
#include <locale>

class ForcedPunctuation : public std::numpunct<wchar_t> {
 public:
  explicit ForcedPunctuation(wchar_t decimal_point, std::size_t refs = 0)
      : std::numpunct<wchar_t>(refs), decimal_point_(decimal_point) {}

 protected:
  wchar_t do_decimal_point() const override { return decimal_point_; }

 private:
  wchar_t decimal_point_;
};
