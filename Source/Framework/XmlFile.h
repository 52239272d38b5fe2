// One XML file of the interface toolkit (the user preferences, a presets file) held in memory,
// with access by path. Writing walks an element path in a small syntax ("/a/b[@name='x']"),
// creating what is missing; reading evaluates XPath 1.0 relative to a current path that only the
// reads extend, each for its own duration.
//
// Paths, names and texts cross this interface as wide text; the document holds UTF-8. Names that
// no quoted literal can carry (an apostrophe and a quotation mark together) go in as structured
// steps on the writing side and as XPath variables on the reading side, so every name matches
// literally.
#pragma once

#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "Framework/ConversionPolicy.h"
#include "QZCharset.h"

namespace Vyr {

// The predicates of one step: attribute name to required value, both UTF-8, in byte order of
// the names. The value "<>" only asks for the attribute to be there.
using PredicateMap = std::map<std::string, std::string>;
inline constexpr char kAnyAttributeValue[] = "<>";

// One element step of a writing path.
struct XmlStep {
  std::string name;  // UTF-8
  PredicateMap predicates;
};
using XmlSteps = std::vector<XmlStep>;

using XPathVariables = pugi::xpath_variable_set;

// Cuts the text at every delimiter outside quotes; quotes stay in the pieces and toggle only on
// their own kind; no piece is empty.
std::vector<std::wstring> split_xpath(const std::wstring& text, std::wstring delimiters);
// The two joined with exactly one '/'; an empty or all-'/' side gives the other unchanged.
std::wstring join_xpath(std::wstring first, std::wstring second);

class XmlFile {
 public:
  XmlFile() = default;
  virtual ~XmlFile() = default;
  XmlFile(const XmlFile&) = delete;
  XmlFile& operator=(const XmlFile&) = delete;

  pugi::xml_document& Document() { return document_; }
  const std::wstring& CurrentPath() const { return currentPath_; }
  // Whether the file this document was read from began with a UTF-8 byte-order mark (it is
  // written back with one).
  bool HadByteOrderMark() const { return hadByteOrderMark_; }
  void SetHadByteOrderMark(bool bom) { hadByteOrderMark_ = bom; }

  // ---- Writing: element paths, found or created step by step from the document ----

  // Null (and the document untouched) for a malformed path: null, shorter than two characters,
  // not beginning with '/', ending with '/', or a step that is not an element name followed by
  // well-formed predicates.
  pugi::xml_node GetOrCreateElement(const wchar_t* path);
  pugi::xml_node GetOrCreateElement(const XmlSteps& steps);
  // The first child element with the step's name whose attributes meet every predicate, or a
  // new one appended with the step's attributes in byte order of their names.
  pugi::xml_node FindOrCreateChild(pugi::xml_node parent, const std::wstring& step);
  pugi::xml_node FindOrCreateChild(pugi::xml_node parent, const XmlStep& step);
  // Replaces the text of a first text child; otherwise appends a text node.
  void SetText(pugi::xml_node element, const std::wstring& text);

  // The value's text at the path: an attribute for a path ending in "/@name", else the element's
  // text. Nothing for a malformed path.
  template <typename T>
  void WriteValueAt(const wchar_t* path, const T& value);
  template <typename T>
  void WriteValueAt(const XmlSteps& element, const T& value);
  // Replaces every child of the element by one element per item, each holding the item's text.
  template <typename E>
  void WriteTextListAt(const wchar_t* path, const std::vector<E>& list, std::wstring element_name);
  template <typename E>
  void WriteTextListAt(const XmlSteps& element, const std::vector<E>& list,
                       std::wstring element_name);
  // Removes the element the path selects when it selects exactly one.
  bool RemoveElementAt(const wchar_t* path, const XPathVariables* variables = nullptr);

  // ---- Reading: XPath relative to the current path ----

  // True when the expression selects at least one node; another result type, an expression that
  // does not parse and a document without a root element give false.
  bool Exists(const wchar_t* path, const XPathVariables* variables = nullptr);
  size_t CountNodes(const wchar_t* path, const XPathVariables* variables = nullptr);
  // The text at the current path (an attribute's value for an attribute path, else the first
  // text node); BadConversion when it selects nothing.
  std::wstring ReadText(const XPathVariables* variables = nullptr);
  // The text at the current path joined with path. Missing: found false and "", or BadConversion
  // without a found flag. The current path is restored either way.
  std::wstring ReadTextAt(const wchar_t* path, bool* found,
                          const XPathVariables* variables = nullptr);
  // Every node the path selects, as a list; a failing item ends the list (found false, or
  // BadConversion without a flag) and the items read so far are returned.
  template <typename E>
  std::vector<E> ReadTextListAt(const wchar_t* path, bool* found,
                                const XPathVariables* variables = nullptr);
  // The text at the path converted to T; a missing node or a text that is no value of T gives
  // found false and T's default, or BadConversion without a flag.
  template <typename T>
  T ReadValueAt(const wchar_t* path, bool* found, const XPathVariables* variables = nullptr);

  // The first element the expression selects, in document order; a null node when it selects
  // none.
  pugi::xml_node FirstElementAt(const wchar_t* path, const XPathVariables* variables = nullptr);

  // True when the last step is an attribute step ("/@name") and the path does not end in ']'.
  static bool IsAttributePath(std::wstring path);

  // The same reads and writes under the names the preferences file gives them.
  template <typename T>
  T GetValueAt(const wchar_t* path, bool* found) {
    return ReadValueAt<T>(path, found);
  }
  template <typename T>
  T GetValue() {
    return ReadValueAt<T>(L"", nullptr);
  }
  template <typename T>
  int SetValueAt(const wchar_t* path, const T* value) {
    WriteValueAt(path, *value);
    return 0;
  }

 private:
  // Restores the current path when a read ends, normally or by an exception.
  class PathScope {
   public:
    explicit PathScope(XmlFile& file) : file_(file), saved_(file.currentPath_) {}
    ~PathScope() { file_.currentPath_ = saved_; }

   private:
    XmlFile& file_;
    std::wstring saved_;
  };

  std::string StepElementName(const std::wstring& step) const;
  PredicateMap ParseStepPredicates(const std::wstring& step) const;
  void ParsePredicate(const std::wstring& text, PredicateMap& map) const;
  void ApplyPredicateAttributes(pugi::xml_node node, const PredicateMap& map) const;
  // The steps of a well-formed writing path; false for a malformed one.
  bool ParseWritePath(const wchar_t* path, XmlSteps* steps) const;
  bool SelectNodes(const std::wstring& expression, const XPathVariables* variables,
                   pugi::xpath_node_set* nodes) const;
  std::string EvaluateString(const std::wstring& expression, const XPathVariables* variables) const;
  void SetAttributeText(pugi::xml_node element, const std::wstring& name, const std::wstring& text);
  // Splits "/element/path/@attribute" into its two parts; false when the attribute name is empty.
  static bool SplitAttributePath(const std::wstring& path, std::wstring* element,
                                 std::wstring* attribute);
  template <typename E>
  E ReadItem(const XPathVariables* variables);

  pugi::xml_document document_;
  std::wstring currentPath_;
  bool hadByteOrderMark_ = false;
};

template <typename T>
void XmlFile::WriteValueAt(const wchar_t* path, const T& value) {
  const std::wstring p = path ? path : L"";
  if (IsAttributePath(p)) {
    std::wstring element_path, attribute;
    if (!SplitAttributePath(p, &element_path, &attribute)) return;
    pugi::xml_node element = GetOrCreateElement(element_path.c_str());
    if (!element) return;
    SetAttributeText(element, attribute, VyrPref::Detail::ValueToText(value));
    return;
  }
  pugi::xml_node element = GetOrCreateElement(path);
  if (element) SetText(element, VyrPref::Detail::ValueToText(value));
}

template <typename T>
void XmlFile::WriteValueAt(const XmlSteps& steps, const T& value) {
  pugi::xml_node element = GetOrCreateElement(steps);
  if (element) SetText(element, VyrPref::Detail::ValueToText(value));
}

template <typename E>
void XmlFile::WriteTextListAt(const wchar_t* path, const std::vector<E>& list,
                              std::wstring element_name) {
  XmlSteps steps;
  if (ParseWritePath(path, &steps)) WriteTextListAt(steps, list, std::move(element_name));
}

template <typename E>
void XmlFile::WriteTextListAt(const XmlSteps& steps, const std::vector<E>& list,
                              std::wstring element_name) {
  pugi::xml_node element = GetOrCreateElement(steps);
  if (!element) return;
  element.remove_children();
  const std::string item_name = w_to_utf8(element_name);
  for (const E& item : list) {
    pugi::xml_node child = element.append_child(item_name.c_str());
    SetText(child, VyrPref::Detail::ValueToText(item));
  }
}

template <typename E>
E XmlFile::ReadItem(const XPathVariables* variables) {
  if constexpr (std::is_same_v<E, std::wstring>)
    return ReadTextAt(L"", nullptr, variables);
  else
    return ReadValueAt<E>(L"", nullptr, variables);
}

template <typename E>
std::vector<E> XmlFile::ReadTextListAt(const wchar_t* path, bool* found,
                                       const XPathVariables* variables) {
  PathScope scope(*this);
  const std::wstring given = path ? path : L"";
  currentPath_ = join_xpath(currentPath_, given);
  std::vector<E> items;
  try {
    if (IsAttributePath(given)) {
      // The selected attributes themselves, in document order: an element without the
      // attribute does not hide the ones after it.
      pugi::xpath_node_set nodes;
      if (SelectNodes(currentPath_, variables, &nodes)) {
        nodes.sort();
        for (const pugi::xpath_node& node : nodes)
          if (node.attribute())
            items.push_back(VyrPref::Detail::TextToValue<E>(utf8_to_w(node.attribute().value())));
      }
    } else {
      const size_t count = CountNodes(given.c_str(), variables);
      const std::wstring base = currentPath_;
      for (size_t i = 1; i <= count; ++i) {
        currentPath_ = base + L"[" + std::to_wstring(i) + L"]";
        items.push_back(ReadItem<E>(variables));
      }
    }
  } catch (const VyrPref::Detail::BadConversion&) {
    if (!found) throw;
    *found = false;
    return items;
  }
  if (found) *found = true;
  return items;
}

template <typename T>
T XmlFile::ReadValueAt(const wchar_t* path, bool* found, const XPathVariables* variables) {
  PathScope scope(*this);
  currentPath_ = join_xpath(currentPath_, path ? path : L"");
  try {
    T value = VyrPref::Detail::TextToValue<T>(ReadTextAt(L"", nullptr, variables));
    if (found) *found = true;
    return value;
  } catch (const VyrPref::Detail::BadConversion&) {
    if (!found) throw;
    *found = false;
    return T();
  }
}

}  // namespace Vyr
