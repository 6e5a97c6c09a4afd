#include "Calibrate.h"

TCalibFrm *CalibFrm = nullptr;
