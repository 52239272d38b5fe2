// The open gradient library: a resource file of named gradients ('KWRA', the record in file
// order) and a 30 x 30 icon of each ('KWRI', same id and name). The default one is the content
// manager's file of content kind 4 (the user's copy of the shipped "Brisal Gradients"). Opening
// libraries, choosing a gradient by name, storing gradients that scripts carry, keeping the icons
// paired with the gradients and the two selectors in step with the library. Interface thread
// only; every routine that selects a resource file selects the previous one again.
#pragma once

#include <cstdint>

#include "content/BrisalContents.h"
#include "tbx_basics.h"

class CGradSelector;

constexpr uint32_t kGradientResourceType = fourcc("KWRA");
constexpr uint32_t kGradientIconType = fourcc("KWRI");
constexpr uint32_t kGradientLibraryFileType = fourcc("KWGZ");
constexpr uint32_t kGradientLibraryCreator = fourcc("VOV1");
constexpr int16_t kGradientLibraryContent = 4;
// The library open dialog's and the library prompt's kind of gradients.
constexpr int16_t kGradientLibraryKind = 6;
constexpr int16_t kGradientIconSize = 30;
constexpr int16_t kGradientPictureSize = 64;
constexpr int16_t kGradientLibraryError = 314;
// Gradients stored from scripts keep clear of the ids shipped libraries use.
constexpr int16_t kFirstInstalledGradientId = 1024;
// The string list of the substitution file that holds the default libraries' marked gradient names.
constexpr int16_t kSubstitutableGradientNames = 17503;

// The content manager's item of the default gradient library.
BrisalContents& gradient_library_item();

int16_t gradient_library_refnum();
uint32_t gradient_library_folder();
int16_t gradient_library_volume();

// A library name as a script or a button gives it, as it is looked up: the default names of
// content kinds 1 and 17 (second form) stand for the default gradient library; the older name
// of the default library (string list 3, item 32) for the present one (item 33).
void normalise_gradient_library_name(const unsigned char* name, unsigned char* out);

// Read-write, else read-only; false after error 314 when it cannot be opened (the previous
// library stays open and current). The previous file is closed unless a content library uses it.
bool open_gradient_library(const unsigned char* name, int16_t volume, uint32_t folder);
// The library a script or a button names becomes the open one: the default name through the
// default item, any other name in the volume and folder; false (after error 314) when it fails.
bool switch_gradient_library(const unsigned char* name, int16_t volume, uint32_t folder);
// "Open Gradient Library": the user chooses the file; false when the dialog was cancelled.
bool open_gradient_library_command();
// The default library (the user's copy) becomes the open one; false when it is missing.
bool open_default_gradient_library();
// The library the run starts with: the remembered one when its file is still there, else the
// default one.
bool open_startup_gradient_library(const char* remembered_path);
// The named gradient of the open library becomes current (type, angle and spirality stay).
void select_gradient_by_name(const unsigned char* name);
// The selector's first cell of the name selected and applied; an empty name does nothing.
void select_gradient_in_selector(const unsigned char* name);
// probe: whether the library holds a gradient of that name. Otherwise the body (native order;
// the caller keeps it) is added under the name unless one exists, making a missing library file.
// A name the substitution knows as a marked built-in name goes on as its marker, written back
// into the caller's buffer.
bool install_gradient_in_library(bool probe, const unsigned char* library, int16_t volume, uint32_t folder,
                                 unsigned char* gradient, TbxHandle body);
// Every gradient gets an icon, icons without a gradient go. The current gradient stays as it is.
void rebuild_gradient_icons();
// The 30 x 30 icon of the current gradient, or null without memory.
TbxHandle make_current_gradient_icon();
// The record drawn as a 64 x 64 picture in place of the current gradient, which stays as it is
// (its turned angle, options and library entry included); null without memory.
TbxHandle render_gradient_standing_in(TbxHandle record);
// The open library's whole gradient of the name, detached from the file for the caller to own;
// null when the library has none.
TbxHandle library_gradient_named(const unsigned char* name);
// A stamp of a record read from the open library (never 0): equal stamps, the same entry of
// the same open file.
uint64_t library_entry_stamp(TbxHandle record);
// The selector shows the library's gradients, the selection kept by name and applied, unless it
// is the current gradient and the library still holds it as it was loaded: then the current
// gradient stays as the user has it.
void refresh_gradient_selector();
// Both selectors filled again; with update_workspace the workspace's view too.
void gradient_library_changed(bool update_workspace);
// After the library mover changed the library: the icons follow the gradients it moved and the
// palettes' selector shows the library (the current gradient kept as refilling keeps it).
void reload_gradient_library();
// The selector that tells the workspace what the library holds (never shown).
CGradSelector* gradient_mover_selector();
// The library file and the default item close (the end of the run).
void close_gradient_library();
