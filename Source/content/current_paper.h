// The paper library's current paper: the texture brushes grain against. Each document keeps the
// name of the paper it was painted on; making a document current makes its paper current.
#pragma once

#include <string>

// The name (UTF-8) of the current paper; "Basic Paper" until another is chosen.
const std::string& current_paper_name();
// The paper of that name becomes current and the paper selector's preview follows; an empty
// name leaves the current paper.
void set_current_paper(const std::string& name);

constexpr const char* kDefaultPaperName = "Basic Paper";
