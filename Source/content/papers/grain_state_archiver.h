// The grain settings each paper had when it was last left, by paper name, so that choosing a
// paper again brings its scale, contrast, brightness and inversion back. Kept for the run.
#pragma once

#include <map>
#include <string>

#include "content/papers/paper_grain.h"

class GrainStateArchiver {
 public:
  static GrainStateArchiver& Instance();
  // The current settings under the current paper's name (nothing while the name is empty).
  void StoreCurrent(const std::string& current_name);
  // The settings of the name; a name not met before gets the defaults, and an entry with them.
  PaperGrainSettings Lookup(const std::string& name);

 private:
  std::map<std::string, PaperGrainSettings> entries_;
};
