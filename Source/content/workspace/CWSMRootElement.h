// The root of the workspace's element tree and its file, Workspace.xml in the workspace's
// folder: the root is made with the groups the program always has, and reading a file applies
// it to the tree as the program built it.
#pragma once

#include <string>

#include "content/workspace/CWSMElement.h"

class CWSMRootElement : public CWSMElement {
 public:
  // The groups are made at once; their items when first asked for.
  CWSMRootElement();
  void PopulateChildren() override;
  std::string GetDisplayName() const override { return "Root"; }
  bool IsVisible() const override { return true; }
  bool HasGroupChildren() const override { return true; }
  // Takes the file's version from a matching document element, then reads it as any element.
  bool ReadXml(XmlNode* node) override;
  const std::string& GetTagName() const override;

  // True when the file held a document element that the tree took entirely. A file that is
  // missing or holds no element leaves the tree as it is and the version the current one; what a
  // damaged file gave before the damage is applied.
  bool Load(const std::string& path);
  // Whether the file read last was there but not well formed.
  bool LastFileDamaged() const { return damaged_; }
  // Writes the declaration line and the tree; the version becomes the current one, whatever the
  // tree's writing gave. False, and nothing changed, when the file cannot be opened.
  bool Save(const std::string& path);
  void WriteExtraAttributes(std::FILE* file) override;
  const std::string& Version() const { return version_; }
  static std::string GetCurrentVersion() { return "Vantyr Brisal 11"; }

 private:
  std::string version_;
  bool damaged_ = false;
};
