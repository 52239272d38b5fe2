// The custom palettes from one run to the next: "CustomPalettes.pal" in the user's folder, a text
// of lines ended by a carriage return alone. Each palette is a card line
// ("<card>number,content height,name</card>"), its buttons' commands in the order they were
// added, then an empty line. Exported palettes carry the number -1.
#pragma once

#include <cstdint>
#include <ostream>

class score_card_object;

const char* custom_palettes_file_path();
// Every custom palette that has a window, in card-number order; failures say nothing.
void save_custom_palettes();
// False when the file could not be written whole (the file there before stays as it was).
bool export_custom_palettes(const char* path, score_card_object** cards, int32_t count);
// Nothing for a card without a palette window.
void write_custom_palette_card(score_card_object* card, std::ostream& out, bool with_number);
// Reads the palettes of the file (null: the program's own file, as cards without windows; a
// path: imported, each in a window of its own, cascading). Reading stops at the first line that
// is not a card line; what was read stays. Answers false when the text did not end as a written
// file ends (a missing file answers true). The program's own file, damaged so, is set aside as
// "CustomPalettes.pal.bad" with an alert saying so.
bool load_custom_palettes(const char* path);
// Whether the file opens, holds at least one palette and ends as a written file ends: an
// import takes a file whole or not at all. Nothing is made.
bool custom_palettes_file_importable(const char* path);
