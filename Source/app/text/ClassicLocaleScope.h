// Switches the C run time's locale to "C" for its lifetime (text files with numbers written
// the classic way); afterwards the run time runs with the user's default locale.
#pragma once

class ClassicLocaleScope {
 public:
  ClassicLocaleScope();
  ~ClassicLocaleScope();
  ClassicLocaleScope(const ClassicLocaleScope&) = delete;
  ClassicLocaleScope& operator=(const ClassicLocaleScope&) = delete;
};
