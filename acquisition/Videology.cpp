/*
 * Defines the shared CameraIdle flag, which starts out true.
 */
#include "Videology.h"

bool CameraIdle = true;
