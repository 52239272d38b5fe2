#include "content/workspace/CWSMRootElement.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "content/workspace/brush_elements.h"
#include "content/workspace/library_elements.h"
#include "content/workspace/portfolio_elements.h"
#include "content/xml_document.h"
#include "files/safe_file_write.h"

CWSMRootElement::CWSMRootElement() {
  PopulateChildren();
  built_ = 1;
}

// The groups come in the file's order: brushes, the content libraries, the portfolios. The
// brush group lists its libraries at once, the libraries their six groups; the categories and the
// groups' items wait until they are asked for.
void CWSMRootElement::PopulateChildren() {
  auto* brushes = new CWSMBrushes();
  brushes->PopulateChildren();
  brushes->SetBuilt(true);
  AddChild(brushes);
  auto* libraries = new CWSMLibraries();
  libraries->PopulateChildren();
  libraries->SetBuilt(true);
  AddChild(libraries);
  auto* portfolios = new CWSMPortfolios();
  portfolios->PopulateChildren();
  portfolios->SetBuilt(true);
  AddChild(portfolios);
}

const std::string& CWSMRootElement::GetTagName() const {
  static const std::string tag = "document";
  return tag;
}

bool CWSMRootElement::ReadXml(XmlNode* node) {
  if (MatchesNode(node)) version_ = node->GetAttribute("version");
  return CWSMElement::ReadXml(node);
}

bool CWSMRootElement::Load(const std::string& path) {
  XmlDocument file;
  const bool well_formed = file.Load(TQZStringUTF8(path));
  // Taken from the document, so that the tree is freed here whatever the reading gives.
  XmlNode* document = file.root;
  file.root = nullptr;
  // A file that is there with something in it but does not parse is damaged, not missing.
  std::error_code error;
  damaged_ = !well_formed && std::filesystem::file_size(path, error) > 0 && !error;
  if (!document) {
    version_ = GetCurrentVersion();
    return false;
  }
  const bool whole = ReadXml(document);
  destroy_xml_element(document);
  return whole;
}

bool CWSMRootElement::Save(const std::string& path) {
  if (path.empty()) return false;
  // Binary, so that the lines end with the line feed alone on every system. The workspace saved
  // before stays until the new file is whole.
  const SafeWriteResult result = write_stdio_file_safely(path, "wb", [&](std::FILE* file) {
    std::fputs("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n", file);
    return WriteXml(file, "");
  });
  // The file on the disk is of this version only once it took the old one's place.
  if (result != SafeWriteResult::kWritten) return false;
  version_ = GetCurrentVersion();
  return true;
}

void CWSMRootElement::WriteExtraAttributes(std::FILE* file) {
  std::fprintf(file, " version=\"%s\"", GetCurrentVersion().c_str());
}
