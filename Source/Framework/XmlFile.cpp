/*
 * Reads and writes an XML document through paths given as wide strings, converting to UTF-8 for
 * pugixml. Writing uses a small path grammar of its own: ParseWritePath turns a path into steps,
 * and FindOrCreateChild walks them, adding what is missing. Reading hands the expression to
 * pugixml's XPath engine through SelectNodes and EvaluateString, which turn a bad expression into
 * false or an empty string. ReadText works on the shared currentPath_ and throws when nothing is
 * there; ReadTextAt extends that path for one call and can report the failure through a flag
 * instead.
 */
#include "Framework/XmlFile.h"

namespace Vyr {

namespace {

bool is_quote(wchar_t c) { return c == L'\'' || c == L'"'; }

// Also true for an empty string.
bool only_slashes(const std::wstring& s) { return s.find_first_not_of(L'/') == std::wstring::npos; }

}  // namespace

// Each character of delimiters separates on its own, except within quotes, and empty pieces are
// dropped. Splitting /a/b[@c='x/y'] at the slash gives a and b[@c='x/y']. Inside one kind of quote
// the other kind is plain text.
std::vector<std::wstring> split_xpath(const std::wstring& text, std::wstring delimiters) {
  std::vector<std::wstring> pieces;
  std::wstring piece;
  wchar_t open_quote = 0;
  for (wchar_t c : text) {
    if (is_quote(c)) {
      if (!open_quote)
        open_quote = c;
      else if (open_quote == c)
        open_quote = 0;
      piece += c;
    } else if (!open_quote && delimiters.find(c) != std::wstring::npos) {
      if (!piece.empty()) pieces.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

// Exactly one slash ends up between the parts: /a/ and //b give /a/b. A part that is empty or only
// slashes yields the other one unchanged, so / and b give b without a leading slash.
std::wstring join_xpath(std::wstring first, std::wstring second) {
  if (only_slashes(first)) return second;
  if (only_slashes(second)) return first;
  // Both searches find a character, since strings of slashes alone have already returned.
  first.erase(first.find_last_not_of(L'/') + 1);
  second.erase(0, second.find_first_not_of(L'/'));
  return first + L"/" + second;
}

// True for /a/@b, but not for @b alone, which has no slash.
bool XmlFile::IsAttributePath(std::wstring path) {
  if (path.size() < 2) return false;
  // The search does not look at quotes; the test of the last character keeps a quoted "/@"
  // inside a predicate from counting.
  const size_t slash = path.rfind(L'/');
  if (slash == std::wstring::npos || slash + 1 == path.size()) return false;
  return path[slash + 1] == L'@' && path.back() != L']';
}

// For /a/@b the '@' is at 3, so the attribute is b and the element /a. The character before the
// '@' is dropped as the slash without being checked, so the path should have passed
// IsAttributePath. On false the outputs are not written.
bool XmlFile::SplitAttributePath(const std::wstring& path, std::wstring* element,
                                 std::wstring* attribute) {
  const size_t at = path.rfind(L'@');
  if (at == std::wstring::npos || at == 0 || at + 1 >= path.size()) return false;
  *attribute = path.substr(at + 1);
  *element = path.substr(0, at - 1);
  return true;
}

std::string XmlFile::StepElementName(const std::wstring& step) const {
  return w_to_utf8(step.substr(0, step.find(L'[')));
}

// Splitting b[@c='1'][@d] at the brackets gives b, @c='1' and @d. The first part is the element
// name, so the predicates start at index 1.
PredicateMap XmlFile::ParseStepPredicates(const std::wstring& step) const {
  PredicateMap map;
  std::vector<std::wstring> parts = split_xpath(step, L"][");
  for (size_t i = 1; i < parts.size(); ++i) ParsePredicate(parts[i], map);
  return map;
}

// For @c='1' the '=' is at 2 and the size is 6: the name is the one character at 1, the value the
// one character at 4. Nothing is validated here; ParseWritePath does that before. A name given
// twice keeps its last value.
void XmlFile::ParsePredicate(const std::wstring& text, PredicateMap& map) const {
  const size_t eq = text.find(L'=');
  std::wstring name, value;
  if (eq == std::wstring::npos) {
    name = text.empty() ? text : text.substr(1);
    // A name without '=' asks only that the attribute exists, so it gets a marker for its value.
    value = L"<>";
  } else {
    // The '@', the character after '=' and the last character (the quotes) are dropped.
    name = text.substr(1, eq - 1);
    // Shorter text leaves the value empty; without the test the unsigned length would wrap around.
    if (text.size() >= eq + 3) value = text.substr(eq + 2, text.size() - eq - 3);
  }
  map[w_to_utf8(name)] = w_to_utf8(value);
}

// An attribute wanted with any value is created empty. The new element then satisfies the step
// that made it, so the same path finds it next time and adds no second one. The type test also
// turns away a null node.
void XmlFile::ApplyPredicateAttributes(pugi::xml_node node, const PredicateMap& map) const {
  if (node.type() != pugi::node_element) return;
  for (const auto& [name, value] : map)
    node.append_attribute(name.c_str()) = value == kAnyAttributeValue ? "" : value.c_str();
}

// The path must start with a slash and not end with one. When a later step is refused, steps may
// still hold the earlier ones, so it is usable only on true.
bool XmlFile::ParseWritePath(const wchar_t* path, XmlSteps* steps) const {
  if (!path) return false;
  const std::wstring p = path;
  if (p.size() < 2 || p.front() != L'/' || p.back() == L'/') return false;
  steps->clear();
  for (const std::wstring& step : split_xpath(p, L"/")) {
    // What would make an element that is no well-formed XML is refused: a step without an
    // element name (or one starting with '@'), text after the last ']', a predicate without an
    // attribute name, with nothing after '=' or with a value holding its own quote.
    const size_t bracket = step.find(L'[');
    // Reading step[0] is allowed because split_xpath returns no empty pieces.
    if (bracket == 0 || step[0] == L'@') return false;
    if (bracket != std::wstring::npos && step.back() != L']') return false;
    std::vector<std::wstring> parts = split_xpath(step, L"][");
    for (size_t i = 1; i < parts.size(); ++i) {
      const std::wstring& predicate = parts[i];
      // This also refuses positions: in /a/b[1] the predicate is the single character 1.
      if (predicate.size() < 2 || predicate[0] != L'@') return false;
      const size_t eq = predicate.find(L'=');
      if (eq == std::wstring::npos) continue;
      // eq < 2 means no name between '@' and '='. The size leaves room for two separate quotes, so
      // an empty value such as @c='' passes.
      if (eq < 2 || predicate.size() < eq + 3) return false;
      const wchar_t quote = predicate[eq + 1];
      if (!is_quote(quote) || predicate.back() != quote) return false;
      if (predicate.substr(eq + 2, predicate.size() - eq - 3).find(quote) != std::wstring::npos)
        return false;
    }
    steps->push_back(XmlStep{StepElementName(step), ParseStepPredicates(step)});
  }
  return !steps->empty();
}

pugi::xml_node XmlFile::GetOrCreateElement(const wchar_t* path) {
  XmlSteps steps;
  // The whole path is parsed before the document is touched, so a refused path creates nothing.
  if (!ParseWritePath(path, &steps)) return pugi::xml_node();
  return GetOrCreateElement(steps);
}

pugi::xml_node XmlFile::GetOrCreateElement(const XmlSteps& steps) {
  if (steps.empty()) return pugi::xml_node();
  // All names are checked before the walk, or a bad later step would leave the elements of the
  // earlier ones behind.
  for (const XmlStep& step : steps)
    if (step.name.empty()) return pugi::xml_node();
  // The walk starts at the document node, so the first step names the root element.
  pugi::xml_node node = document_;
  // If an element cannot be added, the node is null and the remaining steps pass that on, as
  // pugixml accepts calls on null nodes.
  for (const XmlStep& step : steps) node = FindOrCreateChild(node, step);
  return node.type() == pugi::node_element ? node : pugi::xml_node();
}

pugi::xml_node XmlFile::FindOrCreateChild(pugi::xml_node parent, const std::wstring& step) {
  return FindOrCreateChild(parent, XmlStep{StepElementName(step), ParseStepPredicates(step)});
}

// Takes the first child with the step's name and all its predicates; further attributes don't
// matter. For b[@c='1'] next to an existing b whose c is 2, that element is left as it is and a
// new b is appended after the other children.
pugi::xml_node XmlFile::FindOrCreateChild(pugi::xml_node parent, const XmlStep& step) {
  for (pugi::xml_node child : parent.children()) {
    if (child.type() != pugi::node_element || step.name != child.name()) continue;
    bool matches = true;
    for (const auto& [name, value] : step.predicates) {
      pugi::xml_attribute attribute = child.attribute(name.c_str());
      if (!attribute || (value != kAnyAttributeValue && value != attribute.value())) {
        matches = false;
        break;
      }
    }
    if (matches) return child;
  }
  pugi::xml_node created = parent.append_child(step.name.c_str());
  ApplyPredicateAttributes(created, step.predicates);
  return created;
}

// Only the first child is taken as the element's text. Later text nodes and child elements stay,
// and a CDATA node remains one.
void XmlFile::SetText(pugi::xml_node element, const std::wstring& text) {
  const std::string utf8 = w_to_utf8(text);
  pugi::xml_node first = element.first_child();
  if (first && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata)) {
    // An empty sole text is no text node at all, so that the file reads back as it was written.
    if (utf8.empty() && !first.next_sibling())
      element.remove_child(first);
    else
      first.set_value(utf8.c_str());
    return;
  }
  // With no leading text node, the new text goes behind any existing children.
  if (!utf8.empty()) element.append_child(pugi::node_pcdata).set_value(utf8.c_str());
}

// An empty text leaves the attribute in place with an empty value.
void XmlFile::SetAttributeText(pugi::xml_node element, const std::wstring& name,
                               const std::wstring& text) {
  const std::string utf8_name = w_to_utf8(name);
  pugi::xml_attribute attribute = element.attribute(utf8_name.c_str());
  if (!attribute) attribute = element.append_attribute(utf8_name.c_str());
  attribute.set_value(w_to_utf8(text).c_str());
}

// Removes only an unambiguous match: with no node or several the document stays unchanged. A
// matched attribute has no element node in pugixml's result and is refused by the type test.
bool XmlFile::RemoveElementAt(const wchar_t* path, const XPathVariables* variables) {
  pugi::xpath_node_set nodes;
  if (!SelectNodes(path ? path : L"", variables, &nodes) || nodes.size() != 1) return false;
  pugi::xml_node element = nodes.first().node();
  if (element.type() != pugi::node_element) return false;
  return element.parent().remove_child(element);
}

// The root element is the context, so b means its children while /a/b starts at the document. True
// says only that the expression gave a node set, which may be empty.
bool XmlFile::SelectNodes(const std::wstring& expression, const XPathVariables* variables,
                          pugi::xpath_node_set* nodes) const {
  pugi::xml_node root = document_.document_element();
  if (!root) return false;
  try {
    // The cast is there because pugixml's constructor takes a non-const variable set.
    pugi::xpath_query query(w_to_utf8(expression).c_str(), const_cast<XPathVariables*>(variables));
    // An expression such as count(b) is valid but gives a number, so it is refused here;
    // EvaluateString accepts it.
    if (!query || query.return_type() != pugi::xpath_type_node_set) return false;
    *nodes = query.evaluate_node_set(root);
    return true;
  } catch (const pugi::xpath_exception&) {
    // An expression that does not parse or evaluate selects no node.
    return false;
  }
}

// A node set is converted as XPath's string() does, from its first node in document order. A
// failure and an empty text look the same, which is why ReadText checks for existence first.
std::string XmlFile::EvaluateString(const std::wstring& expression,
                                    const XPathVariables* variables) const {
  pugi::xml_node root = document_.document_element();
  if (!root) return std::string();
  try {
    pugi::xpath_query query(w_to_utf8(expression).c_str(), const_cast<XPathVariables*>(variables));
    if (!query) return std::string();
    return query.evaluate_string(root);
  } catch (const pugi::xpath_exception&) {
    return std::string();
  }
}

pugi::xml_node XmlFile::FirstElementAt(const wchar_t* path, const XPathVariables* variables) {
  pugi::xpath_node_set nodes;
  if (!SelectNodes(path ? path : L"", variables, &nodes)) return pugi::xml_node();
  // A node set need not be in document order, and first is meant in that order. Matches that are
  // attributes or text are passed over.
  nodes.sort();
  for (const pugi::xpath_node& node : nodes)
    if (node.node().type() == pugi::node_element) return node.node();
  return pugi::xml_node();
}

bool XmlFile::Exists(const wchar_t* path, const XPathVariables* variables) {
  return CountNodes(path, variables) > 0;
}

// Attributes count as well as elements. A bad expression gives 0, so Exists is false for it.
size_t XmlFile::CountNodes(const wchar_t* path, const XPathVariables* variables) {
  pugi::xpath_node_set nodes;
  return SelectNodes(path ? path : L"", variables, &nodes) ? nodes.size() : 0;
}

std::wstring XmlFile::ReadText(const XPathVariables* variables) {
  if (!Exists(currentPath_.c_str(), variables)) throw VyrPref::Detail::BadConversion();
  // An attribute path is evaluated as it stands; /a/b becomes /a/b/text(), which reads the
  // element's own text without that of its children. An existing element with no text gives an
  // empty string, not an exception.
  const std::wstring expression =
      IsAttributePath(currentPath_) ? currentPath_ : join_xpath(currentPath_, L"text()");
  return utf8_to_w(EvaluateString(expression, variables));
}

std::wstring XmlFile::ReadTextAt(const wchar_t* path, bool* found,
                                 const XPathVariables* variables) {
  PathScope scope(*this);
  // ReadText has no path parameter, so the path is joined onto currentPath_ for this call.
  currentPath_ = join_xpath(currentPath_, path ? path : L"");
  try {
    std::wstring text = ReadText(variables);
    if (found) *found = true;
    return text;
  } catch (const VyrPref::Detail::BadConversion&) {
    // A caller that passes no flag gets the exception itself, since an empty string alone could
    // not tell missing from empty.
    if (!found) throw;
    *found = false;
    return std::wstring();
  }
}

}  // namespace Vyr
