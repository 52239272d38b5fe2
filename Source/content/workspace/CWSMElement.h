// The workspace's element tree: one element per library group and item that a workspace can
// order, hide or rename. An element builds its children from the program's content the first
// time they are asked for, and applies what the workspace file says about it and them. Elements
// the file names but the program does not have are kept as stubs, so that they survive until the
// program has them again. Each element owns its children. Interface thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

class CWSMElement {
 public:
  CWSMElement() = default;
  // Deletes the whole subtree.
  virtual ~CWSMElement();
  CWSMElement(const CWSMElement&) = delete;
  CWSMElement& operator=(const CWSMElement&) = delete;

  // Both build the children first when they were never built.
  virtual uint32_t GetChildCount();
  virtual CWSMElement* GetChild(uint32_t n);
  // The children that are not stubs.
  virtual uint32_t GetRealChildCount();
  virtual void PopulateChildren() {}
  virtual std::string GetDisplayName() const = 0;
  virtual bool CanRename() const { return false; }
  // Containers keep no name of their own.
  virtual void SetName(const std::string&) {}
  virtual bool IsVisible() const = 0;
  virtual void SetVisible(bool) {}
  virtual std::string GetKey() const { return GetDisplayName(); }
  // The name the user gave; empty for none.
  virtual std::string UserName() const { return {}; }
  // Applies a file element that matches this one (element name and "key"): its visible flag, its
  // name, and its child elements to the children, stubs made for those that match none. False,
  // and nothing changed, for a node that does not match; false as soon as a child refuses.
  virtual bool ReadXml(const pugi::xml_node& node);
  virtual const std::string& GetTagName() const = 0;
  // Writes this element and its subtree as they stand (nothing is built), each level one tab
  // further in. False without a stream, or as soon as a child fails.
  virtual bool WriteXml(std::FILE* file, const std::string& indent);
  // What an element adds to its start tag after the common attributes.
  virtual void WriteExtraAttributes(std::FILE*) {}
  // Where the localised display name lies in the substitution resources; -1 for none.
  virtual int16_t GetSubstitutionTable() const { return -1; }
  virtual int16_t GetSubstitutionIndex() const { return -1; }
  // The children as they stand, nothing built.
  virtual uint32_t GetChildCountRaw() const { return static_cast<uint32_t>(children_.size()); }
  virtual CWSMElement* GetChildRaw(uint32_t n) const { return n < children_.size() ? children_[n] : nullptr; }
  virtual bool IsStub() const { return false; }
  // Deletes every child; the built flag stays.
  virtual void DeleteChildren();
  // This element or the first of its descendants (depth first) with the tag and, unless the key
  // is empty, the key.
  virtual CWSMElement* Find(const std::string& tag, const std::string& key);
  virtual bool Matches(const std::string& tag, const std::string& key) const;
  virtual CWSMElement* FindInChildren(const std::string& tag, const std::string& key);

  bool MatchesNode(const pugi::xml_node& node) const;
  // Takes the child over. A child of the same tag and key already there is replaced in place,
  // the new one first taking over its visible flag, name, children and built flag; otherwise the
  // child goes last.
  void AddChild(CWSMElement* child);
  void TakeOver(CWSMElement& old);
  // Appends without looking for a child of the same tag and key (the file's stubs).
  void AppendChild(CWSMElement* child) { children_.push_back(child); }
  bool Built() const { return built_ != 0; }
  void SetBuilt(bool built) { built_ = built ? 1 : 0; }
  // Two children exchange places (a row dragged over its neighbour); nothing changes unless both
  // are children.
  void SwapChildren(CWSMElement* a, CWSMElement* b);
  // 0, 1, 2 and round again: how the element's preview is drawn, a click into it at a time.
  void CyclePreviewMode() { preview_mode_ = preview_mode_ == 0 ? 1 : preview_mode_ == 1 ? 2 : 0; }
  uint32_t PreviewMode() const { return preview_mode_; }

 protected:
  uint8_t built_ = 0;
  std::vector<CWSMElement*> children_;
  uint32_t preview_mode_ = 0;
};

// The base of every item: its key (the item's name in its library), whether the user shows it
// and the name the user gave it.
class CWSMListElement : public CWSMElement {
 public:
  CWSMListElement(std::string key, bool visible) : key_(std::move(key)), visible_(visible ? 1 : 0) {}
  std::string GetDisplayName() const override { return name_.empty() ? key_ : name_; }
  bool CanRename() const override { return true; }
  // Kept only when it differs from the name shown now.
  void SetName(const std::string& name) override;
  bool IsVisible() const override { return visible_ != 0; }
  void SetVisible(bool visible) override { visible_ = visible ? 1 : 0; }
  std::string GetKey() const override { return key_; }
  std::string UserName() const override { return name_; }
  const std::string& GetTagName() const override;

 private:
  std::string key_;
  uint8_t visible_ = 1;
  std::string name_;
};

// What the file named under an element that matched nothing the program has.
class CWSMElementStub : public CWSMElement {
 public:
  CWSMElementStub(std::string tag, std::string parent_key, std::string key, int16_t substitution_table,
                  int16_t substitution_index)
      : tag_(std::move(tag)), parent_key_(std::move(parent_key)), key_(std::move(key)),
        substitution_table_(substitution_table), substitution_index_(substitution_index) {}
  // What it holds is only what the file gave it: nothing of the program's adds to it.
  void PopulateChildren() override { built_ = 1; }
  std::string GetDisplayName() const override { return name_.empty() ? key_ : name_; }
  bool CanRename() const override { return true; }
  void SetName(const std::string& name) override;
  bool IsVisible() const override { return visible_ != 0; }
  void SetVisible(bool visible) override { visible_ = visible ? 1 : 0; }
  std::string GetKey() const override { return key_; }
  std::string UserName() const override { return name_; }
  const std::string& GetTagName() const override { return tag_; }
  bool IsStub() const override { return true; }
  int16_t GetSubstitutionTable() const override { return substitution_table_; }
  int16_t GetSubstitutionIndex() const override { return substitution_index_; }
  const std::string& ParentKey() const { return parent_key_; }
  int16_t SubstitutionTable() const { return substitution_table_; }
  int16_t SubstitutionIndex() const { return substitution_index_; }

 private:
  std::string tag_;
  std::string parent_key_;
  std::string key_;
  uint8_t visible_ = 0;
  int16_t substitution_table_ = -1;
  int16_t substitution_index_ = -1;
  std::string name_;
};
