/*
 * Keeps the workspace as a tree of elements that is built on demand, merged with the workspace
 * file, written back and drawn as rows. Reading and writing work on the children as they stand, so
 * a group that was not built yet holds the file's entries as stubs. When the program's own
 * children are added later through AddChild(), each one replaces its stub in place and inherits
 * its state. Items draw themselves through a bound selector's cell of the same name, or as plain
 * text without one.
 */
#include "content/workspace/CWSMElement.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/graphics/interface_drawing.h"
#include "app/graphics/packed_colours.h"
#include "app/text/string_lists.h"
#include "brushes/library/category_keys.h"
#include "content/xml_document.h"
#include "content/xml_parsing.h"
#include "palettes/CDropDownListControl.h"
#include "QZCharset.h"
#include "TbxFontInfo.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_text.h"

namespace {

// The file is parsed as ISO-8859-1 and its text handed out as UTF-8; the writer put the bytes of
// keys and names down as they are, so each character below 256 is that byte again. A character
// only a reference can give stays in UTF-8.
std::string file_bytes(const std::string& parsed) {
  std::string bytes;
  // The key byte E9 is parsed as U+00E9 and arrives as the two bytes C3 A9; here it becomes the
  // single byte E9 again. A reference to U+2022 keeps its three UTF-8 bytes.
  for (wchar_t c : utf8_to_w(parsed)) {
    if (static_cast<uint32_t>(c) < 256) bytes += static_cast<char>(c);
    else bytes += w_to_utf8(std::wstring(1, c));
  }
  return bytes;
}

std::string attribute(const XmlNode* node, const char* name) { return file_bytes(node->GetAttribute(name)); }

// A decimal attribute as the standard conversion reads it: 0 when absent or not a number.
long attribute_number(const XmlNode* node, const char* name) {
  return std::strtol(node->GetAttribute(name).c_str(), nullptr, 10);
}

// An absent attribute has to give -1, not the 0 of attribute_number(), because 0 would count as a
// real number and be written back by WriteXml().
int16_t substitution_number(const XmlNode* node, const char* name) {
  if (node->GetAttribute(name).empty()) return -1;
  return static_cast<int16_t>(attribute_number(node, name));
}

// The attribute text with all five XML specials as references.
std::string attribute_text(std::string text) {
  xml_replace_entities(text, true);
  return text;
}

}  // namespace

// Inside a destructor the call reaches this class's DeleteChildren(), not an override in a derived
// class.
CWSMElement::~CWSMElement() { DeleteChildren(); }

void CWSMElement::SwapChildren(CWSMElement* a, CWSMElement* b) {
  auto first = std::find(children_.begin(), children_.end(), a);
  auto second = std::find(children_.begin(), children_.end(), b);
  if (first == children_.end() || second == children_.end()) return;
  std::iter_swap(first, second);
}

uint32_t CWSMElement::GetChildCount() {
  if (!built_) {
    // The flag is set only after this call, so a PopulateChildren() that asks its own element for
    // GetChildCount() before setting it would recurse without end.
    PopulateChildren();
    built_ = 1;
  }
  return static_cast<uint32_t>(children_.size());
}

CWSMElement* CWSMElement::GetChild(uint32_t n) { return n < GetChildCount() ? children_[n] : nullptr; }

// Not a bound for GetChild(): stubs lie among the others, so with 5 children of which 2 are stubs
// this gives 3 while the indices run to 4.
uint32_t CWSMElement::GetRealChildCount() {
  uint32_t real = 0;
  for (uint32_t i = 0; i < GetChildCount(); ++i)
    if (!GetChild(i)->IsStub()) ++real;
  return real;
}

void CWSMElement::DeleteChildren() {
  for (CWSMElement* child : children_) delete child;
  // As the built flag stays set, an element that was built now reports no children until
  // SetBuilt(false) lets it populate again.
  children_.clear();
}

bool CWSMElement::Matches(const std::string& tag, const std::string& key) const {
  return tag == GetTagName() && (key.empty() || key == GetKey());
}

CWSMElement* CWSMElement::Find(const std::string& tag, const std::string& key) {
  return Matches(tag, key) ? this : FindInChildren(tag, key);
}

// Looks through the children as they stand, so an item of a group that was not built is found only
// if the file left a stub for it.
CWSMElement* CWSMElement::FindInChildren(const std::string& tag, const std::string& key) {
  for (CWSMElement* child : children_)
    if (CWSMElement* found = child->Find(tag, key)) return found;
  return nullptr;
}

// Unlike in Matches(), an empty key is no wildcard here: both keys must be equal, the file's after
// its bytes are restored.
bool CWSMElement::MatchesNode(const XmlNode* node) const {
  return node && GetTagName() == node->name && GetKey() == attribute(node, "key");
}

void CWSMElement::TakeOver(CWSMElement& old) {
  SetVisible(old.IsVisible());
  if (const std::string name = old.UserName(); !name.empty()) SetName(name);
  DeleteChildren();
  // The swap leaves the old element childless, so deleting it afterwards does not free the
  // children moved here. Stubs among them wait to be replaced in turn when this element is
  // populated, which the copied flag still allows if the old one was not built.
  children_.swap(old.children_);
  built_ = old.built_;
}

void CWSMElement::AddChild(CWSMElement* child) {
  if (!child) return;
  const std::string tag = child->GetTagName(), key = child->GetKey();
  // Replacing in place is what preserves the file's order: adding A, B and C to the stubs B, A
  // gives B, A, C. The old element is deleted, so pointers to it become invalid.
  for (CWSMElement*& existing : children_) {
    if (existing->GetTagName() != tag || existing->GetKey() != key) continue;
    child->TakeOver(*existing);
    delete existing;
    existing = child;
    return;
  }
  children_.push_back(child);
}

bool CWSMElement::ReadXml(XmlNode* node) {
  if (!MatchesNode(node)) return false;
  // A missing "visible" attribute reads as 0 and hides the element.
  SetVisible(attribute_number(node, "visible") != 0);
  // The parser has made the references characters already; a second pass would turn a name
  // the user typed as "a&lt;b" into "a<b".
  if (const std::string name = attribute(node, "name"); !name.empty()) SetName(name);
  for (XmlNode* n = node->FirstChild(); n; n = node->NextChild()) {
    CWSMElement* match = nullptr;
    // Children already there keep their places whatever order the file has; only entries without a
    // match are appended.
    for (CWSMElement* child : children_)
      if (child->MatchesNode(n)) {
        match = child;
        break;
      }
    if (!match) {
      // The stub gets the node's own tag and key, so it passes the match in its ReadXml() and
      // makes stubs for the levels below.
      match = new CWSMElementStub(n->name, GetKey(), attribute(n, "key"), substitution_number(n, "substitution-table"),
                                  substitution_number(n, "substitution-index"));
      AppendChild(match);
    }
    if (!match->ReadXml(n)) return false;
  }
  return true;
}

bool CWSMElement::WriteXml(std::FILE* file, const std::string& indent) {
  if (!file) return false;
  // A brush library that exists only in the file and was never opened keeps nothing worth
  // writing back.
  if (GetTagName() == "brushlibrary" && !built_ && IsStub()) return true;
  const std::string key = GetKey();
  // Only a name the user gave is stored: one equal to the key is the key itself.
  std::string name = UserName();
  if (name == key) name.clear();
  std::fprintf(file, "%s<%s key=\"%s\" visible=\"%d\" name=\"%s\"", indent.c_str(), GetTagName().c_str(),
               attribute_text(key).c_str(), IsVisible() ? 1 : 0, attribute_text(name).c_str());
  if (GetSubstitutionTable() != -1 && GetSubstitutionIndex() != -1)
    std::fprintf(file, " substitution-table=\"%d\" substitution-index=\"%d\"", GetSubstitutionTable(),
                 GetSubstitutionIndex());
  // The start tag is still open here, so an override must begin with a space and leave out the
  // closing bracket.
  WriteExtraAttributes(file);
  std::fputs(">\n", file);
  const std::string inner = indent + '\t';
  for (CWSMElement* child : children_)
    if (!child->WriteXml(file, inner)) return false;
  std::fprintf(file, "%s</%s>\n", indent.c_str(), GetTagName().c_str());
  return true;
}

// For an item with key "Oak" and no name, "Oak" is not stored. An empty name clears one given
// earlier, and the key shows again.
void CWSMListElement::SetName(const std::string& name) {
  if (name != GetDisplayName()) name_ = name;
}

const std::string& CWSMListElement::GetTagName() const {
  static const std::string tag = "element";
  return tag;
}

bool CWSMElementStub::Matches(const std::string& tag, const std::string& key) const {
  if (tag != tag_) return false;
  // A key that splits into library and category must match both parts; the comparison with the
  // plain key is then not tried.
  std::string library, category;
  if (split_brush_category_key(key, library, category)) return category == key_ && library == parent_key_;
  return key.empty() || key == key_;
}

void CWSMElementStub::SetName(const std::string& name) {
  if (name != GetDisplayName()) name_ = name;
}

void draw_empty_preview(const ShortRect& rect, TbxCGrafPort* port) {
  ShortRect field = rect;
  tbx_inset_rect(&field, 1, 1);
  set_fore_color_packed(0xFFFFFF);
  tbx_fill_rect(&field);
  draw_pikt_centered(kNoPreviewPicture, &rect, &rect, &port);
}

void CWSMElement::DrawPreview(const ShortRect& rect, TbxCGrafPort* port) { draw_empty_preview(rect, port); }

void CWSMElement::DrawRow(const ShortRect& rect, bool highlighted, TbxCGrafPort* port) {
  unsigned char name[256];
  tbx_cstr_to_pstr(GetDisplayName().c_str(), name);
  tbx_set_text_font(0);
  tbx_set_text_size(12);
  TbxFontInfo font;
  // The metrics are those of the port's current font, so font and size are set first. With a
  // bottom of 20 and a descent of 3 the baseline lies at 17.
  tbx_get_font_info(&font);
  ShortRect inner = rect;
  tbx_inset_rect(&inner, 1, 1);
  paint_rect_packed(port, &inner, highlighted ? highlight_color_packed() : 0xFFFFFF);
  tbx_move_pen_to(inner.left, static_cast<int16_t>(inner.bottom - font.descent));
  set_fore_color_packed(0);
  draw_ui_label(name, &inner, 0, kLabelAlignLeft, 0);
  highlighted_ = highlighted ? 1 : 0;
}

// Drawing and clicking both take the box from here, so they cannot drift apart. A row ending at
// 200 with cell size 21 has its box from 179 to 200.
ShortRect CWSMListElement::VisibilityBox(const ShortRect& row) const {
  ShortRect box = row;
  box.left = static_cast<int16_t>(row.right - GetCellSize());
  return box;
}

void CWSMListElement::BindCatalogSelector(CDropDownListControl* selector) {
  catalog_ = selector;
  // The margin belongs to the selector, so the last element bound sets it for all that share it;
  // the default cell size gives 21 + 15 = 36.
  if (selector) selector->label_margin = static_cast<int16_t>(GetCellSize() + 15);
}

namespace {

// Looked up by name because the order of the elements need not be that of the selector's cells.
// Callers take a negative result as not found.
int32_t catalog_cell(const CDropDownListControl* selector, const std::string& key) {
  unsigned char name[256];
  tbx_cstr_to_pstr(key.c_str(), name);
  return selector->FindCellByName(name);
}

}  // namespace

void CWSMListElement::DrawRow(const ShortRect& rect, bool highlighted, TbxCGrafPort* port) {
  if (CDropDownListControl* catalog = CatalogSelector()) {
    // An item the library no longer holds shows no label, only its visibility.
    const int32_t cell = catalog_cell(catalog, GetKey());
    if (cell >= 0) catalog->DrawIndexedCell(highlighted, rect, cell, port);
  } else {
    CWSMElement::DrawRow(rect, highlighted, port);
  }
  const ShortRect box = VisibilityBox(rect);
  draw_pikt_centered(IsVisible() ? kShownItemPicture : kHiddenItemPicture, &box, &box, &port);
  // Needed here as well, since drawing through the catalogue does not pass through the base
  // DrawRow().
  highlighted_ = highlighted ? 1 : 0;
}

void CWSMListElement::DrawPreview(const ShortRect& rect, TbxCGrafPort* port) {
  CDropDownListControl* catalog = CatalogSelector();
  if (!catalog) {
    CWSMElement::DrawRow(rect, false, port);
    return;
  }
  const int32_t cell = catalog_cell(catalog, GetKey());
  if (cell >= 0) catalog->DrawCellPreview(rect, cell, port, PreviewMode());
}

void get_workspace_group_name(std::string& out, int16_t index) {
  // Zeroed, so that an item the getter leaves unwritten comes out as an empty name, which
  // group_display_name() tests for.
  unsigned char text[256] = {};
  get_indexed_pstring(text, kWorkspaceGroupNames, index);
  char name[256];
  tbx_pstr_to_cstr(text, name);
  out = name;
}

// A group that calls this from GetDisplayName() must override GetKey(): the default returns
// GetDisplayName(), and a missing text would recurse without end.
std::string group_display_name(const CWSMElement& group, int16_t index) {
  std::string name;
  get_workspace_group_name(name, index);
  return name.empty() ? group.GetKey() : name;
}

bool CWSMListElement::ClickRow(ShortPoint point, const ShortRect& rect, int16_t, TbxCGrafPort* port) {
  const ShortRect box = VisibilityBox(rect);
  // A click outside the box changes nothing and returns false, leaving it to the caller.
  if (!tbx_point_in_rect(point, &box)) return false;
  SetVisible(!IsVisible());
  DrawRow(rect, true, port);
  return true;
}
