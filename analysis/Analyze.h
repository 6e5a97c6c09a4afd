// Analyze: the analysis state and its operations, split by concern.
#pragma once
#include "Analyze_Dots.h"
#include "Analyze_Model.h"
#include "Analyze_Settings.h"
#include "Analyze_Classes.h"
#include "Analyze_LineWidth.h"
#include "Analyze_Holes.h"
#include "Analyze_DotShape.h"
#include "Analyze_Overlays.h"
#include "Analyze_Drivers.h"
