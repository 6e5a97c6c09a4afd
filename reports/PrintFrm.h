// TFrmPrint: the print window. It turns what another window shows into one
// printed page or one PDF page. Its opener creates it for one use, ticks the
// print items to output (PrintFrm_Logic.h numbers them), then either shows it
// modally, so the operator can change the ticks and the five text lines and
// press Print or PDF, or calls PDFbtnClick without showing it; then frees it.
//
// Two paths share the print items: the printer path (Ausgabe and the
// printer builders, on a TPrintCanvas in 0.1 mm with y upwards) and the PDF
// path (PDFbtnClick opens a report with the page kit and one PDF builder
// draws the body, in points from the top left).
#pragma once
#include "Graphics.h"
#include "HelpFrm.h"
#include "PrintFrm_Logic.h"
#include "Types.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <QVector>

class QLabel;
class QLineEdit;
class QPushButton;
class TCheckListBox;
class TPDFDocument;
class TPrintCanvas;

class TFrmPrint : public QDialog {
public:
    explicit TFrmPrint(QWidget *parent = nullptr);

    QWidget *GradientPanel = nullptr;
    QLabel *GradientImg = nullptr, *QUELTLogo = nullptr;
    QPushButton *Printbtn = nullptr, *PDFbtn = nullptr, *exitbtn = nullptr;
    TCheckListBox *PrintList = nullptr; // the print items; the last is the calibration report
    QLabel *LogoImg = nullptr;          // the logo printed at the top right
    QLabel *EnterTextLabel = nullptr;
    QLineEdit *MaskEdit1 = nullptr, *MaskEdit2 = nullptr, *MaskEdit3 = nullptr, *MaskEdit4 = nullptr,
              *MaskEdit5 = nullptr;
    // Verdict icons the builders show: 0 fail, 1 warning, 2 OK (64 x 64).
    QVector<QImage> ImageList1;

    // The file the last PDFbtnClick wrote (empty when it wrote none).
    QString LastPDF;

    // Texts of the window and of PrintList (20 entries, 21 while the main
    // window's QVD page is shown).
    void SetLanguage();
    void FormActivate();
    void GradientPanelResize();
    // Writes the PDF of the ticked items; errors are shown, naming the file.
    void PDFbtnClick();
    // Asks for a printer and prints the page there.
    void PrintbtnClick();
    void exitbtnClick();
    void LoadDefaults() {}
    // Draws the printed page.
    void Ausgabe(TPrintCanvas &ziel);
    // Stretches Bitmap into DestRect (Bottom below Top on the printed page).
    void PrintBmp(TPrintCanvas &PrinterCanvas, const TRect &DestRect, const QImage &Bitmap);
    // Shows the window modally; returns when it is closed.
    void ShowModal();

    // ---- builders: the PDF body (on the kit's page) and the printed body ----
    void EinzelnPDF(TPDFDocument &HPDF, TBitmap &abmp);
    void Einzelausgabe(TPrintCanvas &Ziel, int ImgWidth, int ImgHeight);
    void CalibPDF(TPDFDocument &HPDF, TBitmap &abmp);
    void CalibAusgabe(TPrintCanvas &Ziel, int ImgWidth, int ImgHeight);
    void QVDPDF(TPDFDocument &HPDF, TBitmap &abmp);
    // Statistics, image comparison and relief page: drawn with their windows.
    void StatistikPDF(TPDFDocument &HPDF, TBitmap &abmp);
    void StatistikAusgabe(TPrintCanvas &Ziel, int ImgWidth, int ImgHeight, int hh, double scale);
    void ImgCmpPDF(TPDFDocument &HPDF, TBitmap &abmp);
    void SelvoPDF(TPDFDocument &HPDF, TBitmap &abmp);
    void SelvoAusgabe(TPrintCanvas &Ziel, int ImgWidth, int ImgHeight);

    // The ticks of PrintList.
    std::vector<bool> Ticked() const;
    bool ItemTicked(int index) const;
    // Sets one entry's tick and whether the operator may change it.
    void SetItem(int index, bool enabled, bool ticked);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    int breite = 0, hoehe = 0; // printable width and height in mm, set by every Ausgabe
    TBrandBanner banner_;
    void bodyPDF(TPDFDocument &pdf, TBitmap &bmp);
};
extern TFrmPrint *FrmPrint;
