// Pictures that the save and copy commands both take from the window.
#pragma once
#include "Graphics.h"
#include "SaveImageLogic.h"

class TFrmMain;

// The picture page `page` (0..6) shows: the page image's canvas.
TBitmap &ShownPagePicture(TFrmMain &m, int page);
// The spectrum view's picture with its period written in the top-left corner.
TBitmap SpectrumPicture(TFrmMain &m);
// The cross-section picture (its 200 x 200 pixels) into the top-left corner of a Dot Shape picture.
void DrawCrossSection(TFrmMain &m, TBitmap &picture);
// The panel state the result box is drawn from, as the window shows it.
saveimage::TResultBoxInputs ResultBoxInputs(const TFrmMain &m);
