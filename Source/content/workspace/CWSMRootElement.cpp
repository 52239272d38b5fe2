#include "content/workspace/CWSMRootElement.h"

#include <cstdio>
#include <pugixml.hpp>

#include "content/workspace/brush_elements.h"
#include "content/workspace/portfolio_elements.h"

CWSMRootElement::CWSMRootElement() {
  PopulateChildren();
  built_ = 1;
}

// The groups come in the file's order: brushes first, the portfolios last. The brush group
// lists its libraries at once; their categories wait until they are asked for.
void CWSMRootElement::PopulateChildren() {
  auto* brushes = new CWSMBrushes();
  brushes->PopulateChildren();
  brushes->SetBuilt(true);
  AddChild(brushes);
  auto* portfolios = new CWSMPortfolios();
  portfolios->PopulateChildren();
  portfolios->SetBuilt(true);
  AddChild(portfolios);
}

const std::string& CWSMRootElement::GetTagName() const {
  static const std::string tag = "document";
  return tag;
}

bool CWSMRootElement::ReadXml(const pugi::xml_node& node) {
  if (MatchesNode(node)) version_ = node.attribute("version").value();
  return CWSMElement::ReadXml(node);
}

bool CWSMRootElement::Load(const std::string& path) {
  pugi::xml_document file;
  file.load_file(path.c_str(), pugi::parse_default, pugi::encoding_utf8);
  const pugi::xml_node document = file.document_element();
  if (!document) {
    version_ = GetCurrentVersion();
    return false;
  }
  return ReadXml(document);
}

bool CWSMRootElement::Save(const std::string& path) {
  // Binary, so that the lines end with the line feed alone on every system.
  std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::fputs("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n", file);
  const bool written = WriteXml(file, "");
  version_ = GetCurrentVersion();
  std::fclose(file);
  return written;
}

void CWSMRootElement::WriteExtraAttributes(std::FILE* file) {
  std::fprintf(file, " version=\"%s\"", GetCurrentVersion().c_str());
}
