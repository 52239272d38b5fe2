// Native warning message boxes with the product's name as caption, their texts from the
// string tables. While alerts are logged the text goes to the alert log and nothing is shown.
#pragma once

#include <string>

#include "QZStringUTF8.h"

// Kinds: 1 OK, 2 OK/Cancel, 3 Yes/No defaulting to No, 4 Yes/No, 5 Yes/No/Cancel; others OK.
// Results: 1 the default button's answer, 2 the other named answer, 3 anything else (kind 3
// answers 1 for No and 2 for Yes).
int message_box(const std::wstring& text, int kind);
// A key without '|' is looked up in the category "Message Boxes".
int message_box_by_key(const std::string& key, int kind);
// The template's "%s" (the first one) replaced by the text, in an OK box.
void show_message_with_text(const std::wstring& message_template, const TQZStringUTF8& text);
void show_message_qz(const TQZStringUTF8& text);

// The caption, built at the first box.
const std::wstring& message_box_caption();
