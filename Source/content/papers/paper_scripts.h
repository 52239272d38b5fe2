// The papers in session scripts: a script remembers the paper in use by its library's file name
// and the paper's name (texture), and can carry a whole paper texture (paper_body) so that playing
// it adds the paper to a library that lacks it. Library names pass through a table of name pairs
// (string list 3, items 80 to 105), so that a script recorded under an older library name still
// finds the library. Interface thread only.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kTextureOpcode = 8;
constexpr int16_t kPaperBodyOpcode = 165;
constexpr uint32_t kPaperCreator = fourcc("VOV1");

// The library name as scripts write it, and back to the name of the file in use.
void paper_library_name_for_script(const unsigned char* name, unsigned char* out);
void paper_library_name_from_script(const unsigned char* name, unsigned char* out);

// A texture record of the library and paper into every recording session (nothing while none
// records), and into one session.
void record_current_paper(const unsigned char* library, const unsigned char* paper);
// The paper library and paper in use, recorded.
void record_current_paper_choice();
// A custom palette's button of the paper, recorded; true, as recording has no failure to tell.
bool record_paper_choice(const unsigned char* library, const unsigned char* paper);
void put_texture_record(ScriptSession* session, const unsigned char* library, const unsigned char* paper);

// Whether the named library file in that folder holds the paper; unless lookup_only, a paper it
// lacks is stored from the texture (a PaperTextureRecord in memory order, the caller's) and a
// library file that does not exist is made. A paper known by the interface's substitution marker
// is looked up (and stored) under the marker.
bool store_paper_in_library(bool lookup_only, const unsigned char* library, int16_t volume, uint32_t folder,
                            const unsigned char* paper, TbxHandle texture);

bool texture_script_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool paper_body_script_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
