// The image comparison's PDF page: the compare window's result picture.
#include "ImgCompare.h"
#include "PrintFrm.h"
#include "reports_Kit.h"

#include "Runtime.h"

void TFrmPrint::ImgCmpPDF(TPDFDocument &HPDF, TBitmap &)
{
    if (!FrmImgCompare || FrmImgCompare->ResPicture.Empty())
        return;
    const QImage &pic = FrmImgCompare->ResPicture.Image();
    HPDF.ShowImage(HPDF.AddImage(pic), 24, 150, 500, plat::RoundInt(static_cast<long double>(pic.height()) * 500 / pic.width()));
}
