// The light library: a resource file ('KWLZ') of named light sets, each a 'LITE' record of the
// exposure, the ambient light and the lights, and a 'LITP' thumbnail of a sample picture lit by
// the set, both under the set's name. One library is open for the run; the Apply Lighting dialog
// shows its sets as a strip of thumbnails, loads the clicked set, saves the current settings as a
// new set and opens or creates other libraries. Interface thread only; every routine that
// selects a resource file selects the previous one again.
#pragma once

#include <cstdint>

#include "tbx_basics.h"
#include "tbx_list.h"

constexpr uint32_t kLightSetType = fourcc("LITE");
constexpr uint32_t kLightSetPictureType = fourcc("LITP");
constexpr uint32_t kLightLibraryFileType = fourcc("KWLZ");
constexpr int16_t kLightLibraryListDefinition = 1005;
// The record: a head of 60 bytes, then 80 bytes a light.
constexpr int32_t kLightSetHeadBytes = 60;
constexpr int32_t kLightSetLightBytes = 80;

// Read-write, else read-only; false after alert 312 when it cannot be opened (the previous
// library stays). The previous file is closed unless the strokes content item or another
// library uses it.
bool open_light_library(const unsigned char* name, int16_t volume, uint32_t folder);
int16_t light_library_refnum();
int16_t light_library_volume();
uint32_t light_library_folder();
const unsigned char* light_library_name();
// At start-up: the content file of kind 17 under its default name in the user's content folder.
bool open_default_light_library();
// At quit: the library file closed unless the strokes content item owns it.
void close_light_library();

// The lighting settings as a 'LITE' record in memory order (the resource flipper makes it
// big-endian on writing); null without memory.
TbxHandle light_set_record();
// The record's exposure, ambient light and lights replace the lighting settings' (the lights
// linked in front, so they come in reverse order of storage). A count beyond what the record
// holds is read only as far as the record goes. False, nothing changed, for a record shorter
// than its head.
bool take_light_set_record(const uint8_t* bytes, int32_t size);

// The strip of the lighting dialog.
void build_light_library_list(const unsigned char* select_name, int16_t select_index);
void refresh_light_library_list(const unsigned char* name);
void select_light_set_cell();
void load_light_set();
void show_light_set_name();
bool save_light_set(unsigned char* name);
void save_light_set_thumbnail(const unsigned char* key);
void light_library_list_proc(int16_t message, bool selected, ShortRect* rect, ShortPoint cell, int16_t data_offset,
                             int16_t data_length, TbxListHandle list);
void draw_light_library_cell(const unsigned char* text, int16_t length, const ShortRect& rect, bool selected);

// The lighting dialog's items of the library.
void draw_light_library_strip();
// A mouse-down in the strip or its scroll bar; false when it lies elsewhere.
bool click_light_library_strip(ShortPoint local, uint16_t modifiers);
void save_light_set_clicked();
void open_light_library_clicked();
void manage_light_library_clicked();
// The strip's drawing, held off while it is built, goes on at the dialog's next null event.
void turn_light_library_drawing_on();
void activate_light_library_strip(bool active);
// The strip and its list definition go with the dialog.
void free_light_library_list();

// Library state visible to tests.
int16_t light_library_entry_count();
int16_t light_library_selection();
const unsigned char* current_light_set_name();
TbxListHandle light_library_list();
