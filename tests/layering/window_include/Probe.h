// A source that reaches the main window's header through another header: the
// include check must refuse this folder.
#pragma once
#include "ProbeRelay.h"
