// Putting an image of the image portfolio into the current document: the current portfolio item
// the palette's list chose, placing an item as a new layer (or group) at a document point with its
// undo step, and the records and script commands that carry the portfolio into session scripts
// (switching the library, placing an item, an item's pixels carried in the script).
#pragma once

#include <cstdint>
#include <vector>

#include "content/item_library_file.h"
#include "ShortPoint.h"

struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kPortfolioChangeOpcode = 102;
constexpr int16_t kPortfolioPlaceOpcode = 103;
constexpr int16_t kFloaterBodyOpcode = 170;

// The list chose the item at the reference: it becomes the current portfolio item, with the name
// its record holds.
void select_portfolio_item(ItemRef item);
void set_current_portfolio_image(ItemRef item);

// Places the item as a new layer (or group) of the current document with its top-left corner at
// the document point, made current with an undo step; the item is looked up by name when the
// reference's block is -1. Records a portfolio_place line either way. False when nothing was
// placed (no document, or the item cannot be read).
bool place_portfolio_item(ShortPoint point, const unsigned char* name, ItemRef item);
bool place_portfolio_image(ShortPoint point, const unsigned char* name, ItemRef item);

// The default library's name as scripts know it (form 1) for the program's own (form 0), and back;
// other names pass unchanged.
void portfolio_name_for_script(const unsigned char* name, unsigned char* out);
void portfolio_name_from_script(const unsigned char* name, unsigned char* out);

// A portfolio_change line with the library's name to every recording session, or to one.
void record_portfolio_change(const unsigned char* library_name);
void write_portfolio_change(ScriptSession* session, const unsigned char* library_name);

// The File menu's Open Images Library: the chosen portfolio library becomes the current one,
// recorded and listed. False when cancelled or the library cannot be opened.
bool open_image_portfolio_library();

// Whether the named library (the default one under its script name) holds the item; unless
// check_only, an item the library lacks is stored from the body (the 96-byte header of height,
// width, mask flags, opacity, frisket word and method, then the pixels), a missing library made
// first. item_name may come back as the marker the library knows the item by.
bool apply_floater_body(bool check_only, const unsigned char* library_name, int16_t volume, uint32_t folder_id,
                        unsigned char* item_name, const std::vector<uint8_t>* body);

// The script commands portfolio_change (102), portfolio_place (103) and floater_body (170).
bool portfolio_change_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool portfolio_place_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool floater_body_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
