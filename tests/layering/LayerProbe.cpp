// Compiled with kavr_analysis's usage requirements only, never linked. The
// plain build proves the probe itself is sound; the other two must fail.
#if defined(KAVR_PROBE_QWIDGET)
#include <QWidget>
#elif defined(KAVR_PROBE_CONTROLS)
#include "Controls.h"
#endif
#include "Analyze.h"

int kavrLayerProbe() { return 0; }
