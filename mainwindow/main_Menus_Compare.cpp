// Tools > Image Compare and Tools > Create QR Code TIFF: each creates its
// window for one use and shows it modally.
#include "main.h"

#include "Analyze_Model.h"
#include "ImgCompare.h"
#include "QRCodeEditor.h"

#include <QAction>
#include <QComboBox>

void TFrmMain::ImageCompare1Click()
{
    TFrmImgCompare::Execute(this);
    // The compare window used the analysis state for its own pictures: what
    // the main window showed of an analysis is gone with it, its results and
    // the pictures drawn from it alike.
    ResetAnalysis();
    AlternativeCBox->clear();
    AlternativeCBox->setEditText(QString());
    SetAltResult(nullptr);
    ShowCapturedPictures();
}

void TFrmMain::CreateQRCodeTIFF1Click()
{
    TQRCodeEditFrm::Execute(this);
}

void TFrmMain::ConnectCompareMenus()
{
    connect(ImageCompare1, &QAction::triggered, this, [this] { ImageCompare1Click(); });
    connect(CreateQRCodeTIFF1, &QAction::triggered, this, [this] { CreateQRCodeTIFF1Click(); });
}
