// The menus whose items follow the open documents: the documents at the end of the Window menu
// and the clone-source submenu of the File menu.
#pragma once

// Rebuilds the Window menu's document items (a dividing line, then one item per open ordinary
// document in opening order, the front one checked) and the clone-source submenu. Whenever a
// document opens, closes, is renamed or becomes current.
void rebuild_document_menus();
