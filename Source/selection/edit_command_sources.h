// The three data sources that the toolkit's Cut, Copy and Paste buttons and items follow:
// "enable-cut", "enable-copy" and "enable-paste", not persistent, false until the clipboard code
// sets them.
#pragma once

#include "Framework/DataSource.h"

Vantyr::Brisal::Framework::DataSource<bool>& enable_cut_source();
Vantyr::Brisal::Framework::DataSource<bool>& enable_copy_source();
Vantyr::Brisal::Framework::DataSource<bool>& enable_paste_source();
