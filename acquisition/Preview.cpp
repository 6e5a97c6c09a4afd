#include "Preview.h"

TFrmPreview *FrmPreview = nullptr;
