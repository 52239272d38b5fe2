// The resource compiler: resource source text (UTF-8) → a resource file.
//
// One source language covers both kinds of resource the program uses:
//
//   # comments run to the end of the line
//   include "other.rdef"                      relative to the including file
//   filetype 'KWST'                           the file's type and creator (optional)
//   creator 'VOV1'
//
// Toolbox resources, typed by a four-character code, stored big-endian in their classic layouts:
//
//   resource 'Str#' 1 "Errors" purgeable {    'STR#' is the same type; items numbered from 1
//       @11  "There is not enough memory."     sparse items: gaps become empty strings
//       "The next item"
//   }
//   resource 'ALRT' 6 { rect 0 0 120 400; items 6; stages 0x5555 }
//   resource 'DITL' 6 {
//       1 button rect(88,310,108,390) "OK"
//       2 static rect(10,70,80,390) "^0"
//       3 user   rect(95,10,110,410) disabled
//   }                                         kinds: user button check radio control <id>
//                                             static edit icon <id> picture <id>
//   resource 'DLOG' 155 "Commit layer" { rect 0 0 150 420; proc 1; visible 0; goaway 0;
//                                        refcon 0; items 155; title "" }
//   resource 'MENU' 186 { title "Category"; item "Acrylics"; separator;
//                         item "Blenders" key 'B'; submenu "More" 187 }
//   resource 'PIKT' 803 { png "icon803.png" }        BE bounds + rows of BE 0xTTRRGGBB
//   resource 'PICT' 805 { png "import.png" }         the layer's picture header + 32-bit DIB
//   resource 'CURS' 204 { png "brush.png" hotspot 7 7 }  16 x 16: black, white, transparent;
//                                                      hot spot x y (stored as v, h)
//   resource 'TAP#' 1 { count; pattern 0x8822882288228822; pattern 0xAA55AA55AA55AA55 }
//   resource 'XXXX' 7 "raw" { be16 1; le32 2; be32 { 1200 340 }; f64be 1.5; pstr "abc";
//                             cstr "x"; pad 4; hex "00 01"; file "blob.bin" }
//
// A Toolbox rect is top, left, bottom, right; a Win32 dialog rect is x, y, width, height in
// dialog units, as each platform writes them.
//
// Toolbox texts are converted to the system code page (Windows-1252), or to the portable set
// (Mac Roman) when written `portable "..."`; a character the set lacks is an error.
//
// Win32 resources, in the layouts of the module layer (texts kept as UTF-16):
//
//   stringtable { 16 "Brisal"; 2193 "BrisalMain.rsr" }
//   menu 101 { popup "&File" { item "&Open...\tCtrl+O" 1001; separator;
//                              item "E&xit" 1002 grayed } item "&Help" 1003 help }
//   accelerators 101 { "O" 1001 virtkey control; VK_F1 1004; "^Q" 1002 }
//   dialog "ABOUTBOX" { rect 0 0 200 90; caption "About"; font 8 "MS Shell Dlg";
//                       style WS_POPUP | WS_CAPTION | DS_MODALFRAME; exstyle 0
//       defpushbutton "OK" IDOK rect 140 70 50 14
//       ltext "Version" -1 rect 10 10 100 8
//       control "" 300 "msctls_trackbar32" rect 10 30 100 12 style WS_TABSTOP }
//   icon 100 { png "app16.png"; png "app32.png" }    one image per size
//   bitmap 200 { bmp "button.bmp" }                   or png
//   rcdata 5 { be32 7 }                               raw fields as above
//   data "rsrc" 1985 { cstr "plugin.rsr" }            a custom type of up to four characters
//
// Raw fields: u8, be16, be32, be64, le16, le32, le64, f32be, f64be, f32le, f64le (a value or a
// list in braces), pstr / cstr [portable] "text", pad N (zeros up to a multiple of N), hex
// "digits", file "path". Menu item flags: grayed disabled checked menubreak menubarbreak
// ownerdraw help. Accelerator flags: virtkey noinvert shift control alt ascii. Dialog
// controls: pushbutton defpushbutton checkbox radiobutton groupbox ltext ctext rtext icon
// (text, id, rect), edittext listbox combobox scrollbar (id, rect) and control (text, id,
// class, rect); each is a visible child with its kind's usual styles, and `style` adds bits.
// A dialog without `style` is a pop-up with border and system menu; `caption` adds the
// caption and `font` the set-font style.
//
// Win32 resources are named by a number (1 to 65535) or by a string.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compile_result.h"

namespace rescomp {

// Compiles the sources, in order, into one resource file.
CompileResult compile_files(const std::vector<std::string>& sources);
// Compiles source text; `origin` names it in messages and anchors relative paths.
CompileResult compile_text(std::string_view text, const std::string& origin);

// A listing of the file's resources, one per line, decoding the types it knows; tests compare
// listings instead of bytes.
std::string dump(const plat::ResourceFile& file);

}  // namespace rescomp
