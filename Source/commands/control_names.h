// The names of the classic palette controls: every widget that shows or sets one of the
// program's values is known by a control identifier (0 to 488, the index of the control binding
// table), and palette widgets and layout elements carry only the control's English name.
#pragma once

#include <cstddef>
#include <cstdint>

struct ControlNameEntry {
  const char* name;
  int16_t id;
};

// Every name with its identifier, in byte order of the names; twenty identifiers have two names
// and four (137, 235, 260, 382) have none.
extern const ControlNameEntry kControlNames[];
extern const size_t kControlNameCount;

// A widget's length-prefixed name as the name tables take it: at most 63 characters, ended by
// a NUL; out holds 256 bytes.
void widget_name_to_cstr(const unsigned char* name, char* out);

// The identifier of the name, compared exactly (case, blanks and punctuation); -1 for any other.
int16_t control_id_from_name(const char* name);
// 0 for "Tool" (the toolbox's icons), 1 for "Mixer Tool" (the mixer's), -1 otherwise.
int16_t tool_group_from_name(const char* name);
