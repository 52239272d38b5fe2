// The wet-paint objects the document keeps in undo records belong to the brush engine; the
// document copies and deletes them through its hooks, which the paint host fills here.
#pragma once

void install_wet_paint_services();
