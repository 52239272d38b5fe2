// The standard file dialogs, shown on the window layer's file chooser (the folder and its files,
// the folders it lies in, the name field and the type box, with the controls of the program's
// template below them) and filling a TbxFileReply. Without a person in front of the display
// each dialog takes its answers from the test answers (tbxtest_push_file_answer) and acts on them
// as a person would; none queued ends the run with TbxUnexpectedModal.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "TbxFileRef.h"
#include "TbxFileReply.h"
#include "tbx_basics.h"
#include "tbx_dialog.h"
#include "win32_types.h"

// The program's dialog procedure (or hook): it sees WM_INITDIALOG when the dialog opens and
// WM_COMMAND with an item's number when one of the template's items is pressed; TRUE for a
// press ends the dialog as cancelled (the procedure finished it).
using TbxFileDialogProc = INT_PTR (*)(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

constexpr TbxResult kTbxUserCanceledErr = -128;

// What the dialogs tell the program's procedure besides WM_INITDIALOG and the presses of its
// template's items: WM_DRAWITEM (item number, DRAWITEMSTRUCT) for an owner-drawn item, and WM_NOTIFY
// with the notification as wparam and, where one is concerned, the native path as lparam (a
// NUL-terminated string).
constexpr UINT kTbxFileDialogReady = 1;       // the dialog is laid out and about to be shown
constexpr UINT kTbxFileDialogSelection = 2;   // the selected file changed
constexpr UINT kTbxFileDialogTypeChange = 3;  // the type choice changed
constexpr UINT kTbxFileDialogFileOk = 4;      // OK on the path: TRUE refuses it and the dialog stays
constexpr UINT kTbxFileDialogCancel = 5;
// The dialogs' own type choice and name field, by the numbers the program's procedures use; a
// test answer with the type control's number chooses the type at the index its path gives.
constexpr int16_t kTbxFileDialogTypeControl = 1136;
constexpr int16_t kTbxFileDialogNameControl = 1152;
// The type table entry that lists every type.
constexpr uint32_t kTbxAllFileTypes = 0xFFFFFFFF;

// What a procedure reads and changes of its running dialog (named by the native window it got).
int16_t tbx_file_dialog_type_index(HWND dialog);  // -1: every type
// The name field's text as the disk names files (UTF-8), read and written in that one form so
// that a name read, changed and written back keeps every letter it had.
bool tbx_file_dialog_name(HWND dialog, char* out, int32_t size);
void tbx_file_dialog_set_name(HWND dialog, const char* name);
// Items of the program's template, by their command numbers.
int16_t tbx_file_dialog_item_value(HWND dialog, uint32_t command);
void tbx_file_dialog_set_item_value(HWND dialog, uint32_t command, int16_t value);
void tbx_file_dialog_enable_item(HWND dialog, uint32_t command, bool enabled);
// Shown or hidden: a hidden item is not offered at all.
void tbx_file_dialog_show_item(HWND dialog, uint32_t command, bool shown);
void tbx_file_dialog_set_item_text(HWND dialog, uint32_t command, const char* text);
// In pixels, the top left corner kept.
void tbx_file_dialog_size_item(HWND dialog, uint32_t command, int16_t width, int16_t height);
// The item is drawn again when the dialog next paints.
void tbx_file_dialog_invalidate_item(HWND dialog, uint32_t command);
// Ends the dialog after the procedure returns: ok confirms the name in the name field.
void tbx_file_dialog_end(HWND dialog, bool ok);
// The next OK does not require the file to exist.
void tbx_file_dialog_skip_existence_check(HWND dialog);

// The types the next save dialog offers.
void tbx_set_save_file_types(int16_t count, const uint32_t* types);
// The type choice of the next open dialog: the entries and the chosen one (-1: all listed).
void tbx_set_file_dialog_types(int16_t count, int16_t chosen, const uint32_t* table);
// (h, v): kept for the callers; the chooser centres itself. types: count entries, none
// (count <= 0) for every file. filter is the classic file filter and is not called (none of the
// program's callers pass one). update draws the windows behind the chooser for their update
// events while it runs (null: the modal update procedure, see tbx_set_modal_update_proc); every
// chooser hands them over as it opens and then every few hundredths of a second.
void tbx_choose_file(int16_t h, int16_t v, const unsigned char* prompt, void* filter, int16_t type_count,
                     const uint32_t* types, TbxUpdateProc update, TbxFileReply* reply);
void tbx_choose_save_file(int16_t h, int16_t v, const unsigned char* prompt, const unsigned char* default_name,
                          TbxUpdateProc update, TbxFileReply* reply);
// An open dialog with the items of template_id and the program's dialog procedure.
void tbx_choose_file_with_hook(int16_t h, int16_t v, const unsigned char* prompt, int16_t type_count,
                               const uint32_t* types, int16_t template_id, TbxFileDialogProc proc,
                               TbxFileReply* reply);
// where: as (h, v) above. The modal filter is the program's dialog hook.
void tbx_standard_get_file(ShortPoint where, const unsigned char* prompt, void* file_filter, int16_t type_count,
                           const uint32_t* types, TbxFileReply* reply, int16_t template_id,
                           TbxFileDialogProc hook);
void tbx_standard_put_file(ShortPoint where, const unsigned char* prompt, const unsigned char* default_name,
                           TbxFileReply* reply, int16_t template_id, TbxFileDialogProc hook);
// 0 and the chosen folder, or kTbxUserCanceledErr.
TbxResult tbx_choose_folder(const void* options, TbxFileRef* out);
// The classic dialogs are the layer's: always false.
bool tbx_use_item_file_dialog();
