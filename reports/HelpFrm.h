// TFrmHelp: the help viewer, a window that shows a PDF file (manuals,
// reports, the calibration certificate). Declared with what its callers use;
// the help viewer's own work fills in the rest.
#pragma once
#include <QString>
#include <QWidget>

class QPdfDocument;
class QPdfView;
class QPushButton;

class TFrmHelp : public QWidget {
public:
    explicit TFrmHelp(QWidget *parent = nullptr);

    QString LastFname; // the file to show
    QPdfView *PdfView = nullptr; // made when the window is first shown
    QPdfDocument *PdfDoc = nullptr;
    QPushButton *Refreshbtn = nullptr;

    // True when the viewer can show PDF files.
    bool CheckPDFBrowser() const;
    // Loads LastFname into the viewer.
    void RefreshbtnClick();
    // Shows the window modally; returns when it is closed.
    void ShowModal();

private:
    void EnsureView();
};
extern TFrmHelp *FrmHelp;
