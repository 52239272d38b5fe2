// Stepping through the open documents (Ctrl+Tab and Ctrl+Shift+Tab in the document windows).
#pragma once

// The document after (before) the current one in the document list becomes current, wrapping
// round; nothing when no other document is open.
void select_next_document();
void select_previous_document();
