// The brush-definition reader: feeds a definition's text to an expat parser and fills a brush
// record from the section elements' attributes. It is forgiving: every problem is named in an
// alert with the file's label, line and column, reading goes on where it can, optional
// attributes a file lacks get their defaults, and the result says whether the definition can be
// used. Fields a file does not set keep what the record held. Interface thread only.
#pragma once

#include <expat.h>

#include <cstdint>
#include <istream>

#include "brush_variant_record.h"
#include "brushes/definition/brush_definition_parse_context.h"

// Reads are fed in blocks of this size, straight into the parser's own buffer.
constexpr int32_t kDefinitionBlockBytes = 1024;
// A brush definition is a few kilobytes; a read stops taking text after this much, as though
// the stream ended there, so that no file can make the reader hold an unbounded document.
constexpr int64_t kMaxDefinitionBytes = 1 << 20;

// Reads one definition from the stream's current position to its end. label (at most 256
// characters, may be empty) is shown in error locations. False when no parser could be made,
// when the text is not well-formed XML or when the definition lacks something it must have.
bool read_definition(BrushVariantRecord& record, std::istream& in, const char* label);

// Prepares a read into the record: the context belongs to this record and is the parser's user
// data; without a shared parser one is made for ISO-8859-1 with this reader's element handlers
// (false when that fails). A caller that shares its own parser forwards its element events to
// the two handlers below, feeds the parser, calls finish_definition when the text parsed, and
// frees the parser and empties the record's parser slot itself.
bool begin_definition_parse(BrushVariantRecord& record, BrushDefinitionParseContext& context, const char* label,
                            XML_Parser shared_parser = nullptr);
// The element handlers; the user data is a BrushDefinitionParseContext (null is ignored).
void XMLCALL definition_start_element(void* context, const XML_Char* name, const XML_Char** attributes);
void XMLCALL definition_end_element(void* context, const XML_Char* name);
// The completion step: false (after its message) when no section was read since the last error
// or a required attribute is missing.
bool finish_definition(BrushVariantRecord& record, BrushDefinitionParseContext& context);

// The code of an attribute within a section; false after the section's message when the section
// has no such attribute.
bool definition_attribute_code(BrushVariantRecord& record, const char* name, int16_t section, int16_t* code);
// Converts an attribute's text into its field; false when it did not convert (its message was
// shown), when the attribute stores nothing, or for codes of 160 and more.
bool set_definition_attribute(BrushVariantRecord& record, int16_t code, const char* value);
// Stores the default of every optional attribute whose code is not in seen, in code order up to
// the first required one that is missing; returns that one's code, or -1 when none is missing.
int16_t complete_definition_fields(BrushVariantRecord& record, const uint8_t seen[20]);

// Shows one problem of the read in progress (message 0: the XML parser's own error) and clears
// the context's content_read; past the first kMaxShownReadProblems of a read nothing more is
// shown. Outside a read there is nowhere to show it and nothing happens.
void report_definition_error(BrushVariantRecord& record, int16_t message);

// Messages of string list 502 the reader itself shows.
constexpr int16_t kNoSectionReadMessage = 4;
constexpr int16_t kFirstUnknownAttributeMessage = 6;  // 6 + section, 16 for sections 10 and 11
constexpr int16_t kMissingAttributeMessage = 54;
