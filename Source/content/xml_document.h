// A parsed XML file kept as a tree of elements: names, attributes and children only (text,
// comments and instructions are dropped). Children of one name keep their document order, and
// each node remembers where its last name search stopped, so that callers walk the elements of
// one name with FindChild and then FindNextChild. Interface thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "QZStringUTF8.h"

class XmlNode;

class XmlAttributeMap {
 public:
  // The value, or a shared empty text for an attribute the element does not have.
  const std::string& Get(const std::string& name) const;
  std::map<std::string, std::string>& Values() { return values_; }

 private:
  std::map<std::string, std::string> values_;
};

class XmlChildList {
 public:
  using Children = std::multimap<std::string, std::unique_ptr<XmlNode>>;
  XmlChildList() : cursor_(children_.end()) {}
  XmlChildList(const XmlChildList&) = delete;
  XmlChildList& operator=(const XmlChildList&) = delete;

  XmlNode* First();
  XmlNode* Next();
  XmlNode* FindFirst(const std::string& name);
  // After the cursor; at the end it starts again with the first child of that name.
  XmlNode* FindNext(const std::string& name);
  // After every child of the same name already held.
  XmlNode* Add(std::unique_ptr<XmlNode> child);

 private:
  Children children_;
  Children::iterator cursor_;
};

class XmlNode {
 public:
  XmlNode(std::string name, XmlNode* parent) : name(std::move(name)), parent(parent) {}

  XmlNode* FindChild(const std::string& child_name) { return children.FindFirst(child_name); }
  XmlNode* FindNextChild(const std::string& child_name) { return children.FindNext(child_name); }
  // Every child, ordered by element name byte by byte and in document order among equal names.
  XmlNode* FirstChild() { return children.First(); }
  XmlNode* NextChild() { return children.Next(); }
  const std::string& GetAttribute(const std::string& attribute) const { return attributes.Get(attribute); }

  std::string name;
  XmlAttributeMap attributes;
  XmlChildList children;
  XmlNode* parent;
};

class XmlDocument {
 public:
  XmlDocument() = default;
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Drops the tree held, then reads the file; false when it cannot be opened or is not well
  // formed (what was read before the fault stays, rooted at the top element).
  bool Load(const TQZStringUTF8& path);
  XmlNode* root = nullptr;
};

// Frees a node that no document owns any more, with everything under it.
void destroy_xml_element(XmlNode* node);
