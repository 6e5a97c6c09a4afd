#include "ImgCompare.h"

TFrmImgCompare *FrmImgCompare = nullptr;
