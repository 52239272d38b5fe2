// Closing the current document from a command: its window closes (with ask, a changed document
// stays open, as the window's own close decides).
#pragma once

// False when nothing closed.
bool close_current_document(bool ask);
