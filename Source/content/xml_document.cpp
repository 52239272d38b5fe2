#include "content/xml_document.h"

#include <expat.h>

#include "content/xml_parsing.h"

namespace {

void XMLCALL xml_start_element(void* user_data, const XML_Char* name, const XML_Char** attributes) {
  if (!user_data) return;
  XmlNode*& current = *static_cast<XmlNode**>(user_data);
  auto node = std::make_unique<XmlNode>(name, current);
  XmlNode* made = node.get();
  if (current) {
    current->children.Add(std::move(node));
  } else {
    node.release();  // the top node: the document owns it through root
  }
  current = made;
  collect_xml_attributes(attributes, &made->attributes.Values());
}

void XMLCALL xml_end_element(void* user_data, const XML_Char*) {
  if (!user_data) return;
  XmlNode*& current = *static_cast<XmlNode**>(user_data);
  if (current && current->parent) current = current->parent;
}

}  // namespace

const std::string& XmlAttributeMap::Get(const std::string& name) const {
  static const std::string empty;
  auto it = values_.find(name);
  return it == values_.end() ? empty : it->second;
}

XmlNode* XmlChildList::First() {
  cursor_ = children_.begin();
  return cursor_ == children_.end() ? nullptr : cursor_->second.get();
}

XmlNode* XmlChildList::Next() {
  if (cursor_ == children_.end()) return First();
  ++cursor_;
  return cursor_ == children_.end() ? nullptr : cursor_->second.get();
}

XmlNode* XmlChildList::FindFirst(const std::string& name) {
  cursor_ = children_.find(name);
  return cursor_ == children_.end() ? nullptr : cursor_->second.get();
}

XmlNode* XmlChildList::FindNext(const std::string& name) {
  if (cursor_ == children_.end()) return FindFirst(name);
  for (++cursor_; cursor_ != children_.end(); ++cursor_) {
    if (cursor_->first == name) return cursor_->second.get();
  }
  return nullptr;
}

XmlNode* XmlChildList::Add(std::unique_ptr<XmlNode> child) {
  const std::string name = child->name;
  // A multimap inserts after the equal keys already there, which keeps the document order.
  return children_.emplace(name, std::move(child))->second.get();
}

XmlDocument::~XmlDocument() { delete root; }

bool XmlDocument::Load(const TQZStringUTF8& path) {
  delete root;
  root = nullptr;
  const bool ok = parse_xml_file(nullptr, path, xml_start_element, xml_end_element, &root);
  // A parse that stopped inside an element leaves root on that element: the document owns the
  // whole tree from its top.
  while (root && root->parent) root = root->parent;
  return ok;
}

void destroy_xml_element(XmlNode* node) { delete node; }
