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

#include "ShortPoint.h"
#include "ShortRect.h"
#include "TbxCGrafPort.h"

class CDropDownListControl;

class XmlNode;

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
  virtual bool ReadXml(XmlNode* node);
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

  bool MatchesNode(const XmlNode* node) const;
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

  // Whether the workspace dialog's tree shows this element's children as rows of their own.
  virtual bool HasGroupChildren() const { return false; }
  // The height of the rows of this element's children in the dialog's list, and the side of an
  // item's visibility box at the right end of its row.
  virtual int16_t GetCellSize() const { return kDefaultCellSize; }
  // Makes what the element stands for the current one of its library (a chosen library or
  // category); most elements have nothing to make current.
  virtual void Activate() {}
  // Only items may be dragged to another place among their siblings.
  virtual bool CanReorder() const { return false; }
  // The name on white, or on the selection colour when highlighted, in the rectangle of the
  // current port; the highlight is remembered for the dialog's list.
  virtual void DrawRow(const ShortRect& rect, bool highlighted, TbxCGrafPort* port);
  // The empty preview: a white field with the no-preview picture.
  virtual void DrawPreview(const ShortRect& rect, TbxCGrafPort* port);
  // A click into the element's row that did not start a drag; true when it changed the element.
  virtual bool ClickRow(ShortPoint, const ShortRect&, int16_t, TbxCGrafPort*) { return false; }
  bool IsHighlighted() const { return highlighted_ != 0; }

  // The names the workspace dialog's tree and list know these by.
  uint32_t CountChildren() { return GetChildCount(); }
  uint32_t CountShownChildren() { return GetRealChildCount(); }
  bool ShowsChildrenInTree() const { return HasGroupChildren(); }
  int16_t GetRowHeight() const { return GetCellSize(); }
  const std::string& GetTag() const { return GetTagName(); }
  // The workspace dialog's name field renames through this.
  void SetDisplayName(const std::string& name) { SetName(name); }

  static constexpr int16_t kDefaultCellSize = 21;

 protected:
  uint8_t highlighted_ = 0;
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
  bool CanReorder() const override { return true; }
  // The name, then the visibility box: the shown eye or the closed one.
  void DrawRow(const ShortRect& rect, bool highlighted, TbxCGrafPort* port) override;
  // Without a library control to draw the item's own preview, the row stands for it.
  void DrawPreview(const ShortRect& rect, TbxCGrafPort* port) override;
  // A click into the visibility box shows or hides the item.
  bool ClickRow(ShortPoint point, const ShortRect& rect, int16_t cell, TbxCGrafPort* port) override;
  // The square at the right end of the row that shows and toggles the visible flag.
  ShortRect VisibilityBox(const ShortRect& row) const;
  // The workspace's own selector of the item's kind, through whose cell of the key the row and
  // preview are drawn; null draws the name.
  virtual CDropDownListControl* CatalogSelector() const { return catalog_; }

 protected:
  // Binds the catalogue selector and keeps its labels clear of the visibility box.
  void BindCatalogSelector(CDropDownListControl* selector);

 private:
  std::string key_;
  CDropDownListControl* catalog_ = nullptr;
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
  // Kept for a brush category the program lacks, it is found by its library's and its own name joined too.
  bool Matches(const std::string& tag, const std::string& key) const override;
  int16_t GetSubstitutionTable() const override { return substitution_table_; }
  int16_t GetSubstitutionIndex() const override { return substitution_index_; }
  int16_t GetCellSize() const override { return 0; }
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

// Item index of 'Str#' 1005 as a NUL-terminated string: the display names of the workspace's
// groups (1 libraries, 2 papers, 3 patterns, 4 gradients, 5 weaves, 6 looks, 7 nozzles,
// 9 brushes, 10 portfolios, 11 image portfolio, 12 selection portfolio).
void get_workspace_group_name(std::string& out, int16_t index);
constexpr int16_t kWorkspaceGroupNames = 1005;
// A group's shown name: that item, or the group's key where the program's texts lack it.
std::string group_display_name(const CWSMElement& group, int16_t index);

// The preview of no element: the rectangle less a pixel each side filled white, with the
// no-preview picture centred in the whole rectangle.
void draw_empty_preview(const ShortRect& rect, TbxCGrafPort* port);

// Pictures of the dialog's rows and previews, in the program's resource file.
constexpr int16_t kShownItemPicture = 128;
constexpr int16_t kHiddenItemPicture = 129;
constexpr int16_t kNoPreviewPicture = 803;
