// The Hole page's own analysis, for the main window's Analyse button.
#pragma once

class TFrmMain;

namespace holepage {
// Analyse on the Hole page without a capture: the picture's holes are found
// again against its own threshold map, so that clicks go on measuring holes;
// no row is entered (the capture or load that found them entered it).
void Analyse(TFrmMain &m);
} // namespace holepage
