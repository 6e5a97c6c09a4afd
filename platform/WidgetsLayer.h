// Included by every header of the platform widgets library. The analysis
// layer builds without Qt Widgets, and a widgets header that reaches it stops
// the build here with a plain message instead of a far-away link error.
#pragma once
#ifndef QT_WIDGETS_LIB
#error "widgets header outside the widgets layer: this target links only the platform core (no Qt Widgets)"
#endif
