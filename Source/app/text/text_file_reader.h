// Reading a text file line by line: one file at a time (load, lines, rewind, close).
#pragma once

#include <cstdint>

#include "app/files/FolderRef.h"
#include "app/text/TextFileReader.h"

constexpr int16_t kTextFileLoaded = 0;
constexpr int16_t kTextFileCancelled = 1;
constexpr int16_t kTextFileNoMemory = 2;
constexpr int16_t kTextFileNotOpened = 3;

// Loads a file whole. With a prompt the user chooses it in the open dialog (files of 'TEXT'
// and of type, or only of type when exact), starting in the remembered folder (may be null),
// and name, volume and folder receive the choice (kTextFileCancelled when the user cancels);
// without one they name the file. kTextFileNoMemory when the tile engine cannot make room or
// the block cannot be had; kTextFileNotOpened when the file does not open (the block then
// stays for text_file_close). A file whose size cannot be read loads as empty.
int16_t text_file_load(unsigned char* name, int16_t* volume, uint32_t* folder_id, const unsigned char* prompt,
                       uint32_t type, FolderRef* remembered, bool exact);
// Copies the next non-empty line (any run of CR and LF ends a line) into out, cut to fit
// out_size bytes with its NUL; 0, or 1 at the end of the text.
int16_t text_file_next_line(char* out, int32_t out_size);
void text_file_rewind();
void text_file_close();

// The reader's state, for tests.
const TextFileReader& text_file_reader();
