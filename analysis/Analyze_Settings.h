// Analysis settings: the fixed numbers of the analysis and the capture code,
// read from the program's INI file, and the measuring frame derived from them.
#pragma once
#include "Analyze_Model.h"
#include <QString>

// Empties the analysis state and reads every analysis setting from the INI
// file; a missing file or key gives the defaults.
void LoadAnalysisSettings(const QString &IniFile);
// MeasFrame := an FMX x FMY millimetre frame at ppi pixels per inch, centred
// in the 1280 x 1024 image.
void CalcMeasuringFrame(double ppi);
// LED power offset of the 3-D captures: Offset3D - 250 limited to 0..250.
int Offset3DLed();
