// TFrmImgCompare: the image compare window. Declared here with what the print
// window reads of it, the result picture; the window's own unit fills it in.
#pragma once
#include <QWidget>

class TImage;

class TFrmImgCompare : public QWidget {
public:
    TImage *ResImage = nullptr; // the comparison's result picture
};
extern TFrmImgCompare *FrmImgCompare;
