// TQZDynamicString: a growable wide string that keeps every code unit it is given.
#pragma once

#include <string>

#include "QZString.h"

class TQZDynamicString : public TQZString {
 public:
  TQZDynamicString() = default;
  TQZDynamicString(const TQZDynamicString&) = default;
  explicit TQZDynamicString(const std::wstring& text) : TQZString(text) {}
  TQZDynamicString& operator=(const TQZDynamicString& other) = default;
  TQZDynamicString& operator=(const std::wstring& text) {
    FromWide(text);
    return *this;
  }
  ~TQZDynamicString() override = default;

  operator std::wstring() const { return fText; }
};
