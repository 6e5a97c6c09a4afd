// Compiled with one layer's usage requirements only, never linked. The plain
// build proves the probe itself is sound; the others must fail.
#if defined(KAVR_PROBE_QWIDGET)
#include <QWidget>
#elif defined(KAVR_PROBE_CONTROLS)
#include "Controls.h"
#elif defined(KAVR_PROBE_MAINWINDOW)
#include "main.h"
#endif
#include "Analyze.h"
#if defined(KAVR_PROBE_MEASURING)
#include "PageTable.h"
#endif

int kavrLayerProbe() { return 0; }
