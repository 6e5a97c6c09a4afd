// Myimage: the pixel library. Plain procedures on 24-bit bitmaps (byte 0 blue,
// 1 green, 2 red; the grey level is the blue byte), split by concern.
#pragma once
#include "Myimage_Basic.h"
#include "Myimage_Hist.h"
#include "Myimage_Corrections.h"
#include "Myimage_Filters.h"
#include "Myimage_Point.h"
#include "Myimage_Ink.h"
#include "Myimage_Merge.h"
#include "Myimage_Texture.h"
#include "Myimage_Geometry.h"
