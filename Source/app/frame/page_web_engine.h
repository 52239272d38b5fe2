// The web control's engine for the program's own pages: a page is a well-formed XHTML file of
// the program's resources, laid out top to bottom and drawn with GDI (headings, paragraphs,
// links, pictures, selections, check boxes and one inner frame). There is no scripting: a page
// declares what each of its script functions does ("script" elements naming a function, and the
// inner frame or text it refreshes from a script global, or the method of the host's external
// object it calls), and its links and buttons may carry the chosen index of a selection as
// "{name}" or run a script function ("script:name"). Addresses that are not local files complete at once without
// drawing, as the plain engine does.
#pragma once

#include <memory>

#include "app/frame/web_control.h"

std::unique_ptr<WebBrowserEngine> make_page_web_engine(HWND web_window);
