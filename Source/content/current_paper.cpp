#include "content/current_paper.h"

#include "content/paper_sources.h"
#include "QZStringUTF8.h"

namespace {

std::string& paper_name() {
  static std::string name = kDefaultPaperName;
  return name;
}

}  // namespace

const std::string& current_paper_name() { return paper_name(); }

void set_current_paper(const std::string& name) {
  if (name.empty() || name == paper_name()) return;
  paper_name() = name;
  current_texture_preview_source().SetValue(TQZStringUTF8(name.c_str()));
}
