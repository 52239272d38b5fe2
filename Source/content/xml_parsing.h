// Streaming reads of XML files through Expat: the element factory's layout files, the string
// files and the brush variants' substitution references are read by start and end handlers only.
#pragma once

#include <expat.h>

#include <map>
#include <string>

#include "QZStringUTF8.h"

// Feeds the file to the parser in blocks of 1024 bytes, the last one marked final, with the
// handlers and the user data installed (nothing for text, comments or instructions). Without a
// parser one is made for ISO-8859-1 input (whatever the file declares) and freed afterwards; a
// given parser stays the caller's. False when the file cannot be opened or does not parse; what
// the handlers did before the error stays done.
bool parse_xml_file(XML_Parser parser, const TQZStringUTF8& path, XML_StartElementHandler start,
                    XML_EndElementHandler end, void* user_data);

// The text with the XML specials (ampersand, angle brackets, double quote) as entities, for an
// attribute value in double quotes.
std::string xml_escaped(const std::string& text);

// The name and value pairs of a start tag (a null name ends them) into the map when one is given,
// the first value of a name kept; a pair without a value is passed over. The number of pairs
// with a value.
int collect_xml_attributes(const XML_Char** attributes, std::map<std::string, std::string>* map);
// The same with names and values converted from UTF-8 to wide text.
int collect_xml_attributes_wide(const XML_Char** attributes, std::map<std::wstring, std::wstring>* map);

// The five XML specials in place: encoding makes each an entity (the ampersand first, so the
// entities made are not encoded again); decoding makes each entity its character again (the
// ampersand last, so no decoded ampersand starts another entity).
void xml_replace_entities(std::string& text, bool encode);
