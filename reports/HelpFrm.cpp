#include "HelpFrm.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QVBoxLayout>

TFrmHelp *FrmHelp = nullptr;

TFrmHelp::TFrmHelp(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmHelp"));
    auto *layout = new QVBoxLayout(this);
    Refreshbtn = new QPushButton(QStringLiteral("Refresh"), this);
    Refreshbtn->setObjectName(QStringLiteral("Refreshbtn"));
    PdfDoc = new QPdfDocument(this);
    layout->addWidget(Refreshbtn);
    resize(800, 1000);
    connect(Refreshbtn, &QPushButton::clicked, this, [this] { RefreshbtnClick(); });
}

bool TFrmHelp::CheckPDFBrowser() const
{
    return PdfDoc != nullptr;
}

// The page view starts a render thread of its own: it is made when the
// window is first shown, not for every viewer that only loads a file.
void TFrmHelp::EnsureView()
{
    if (PdfView)
        return;
    PdfView = new QPdfView(this);
    PdfView->setObjectName(QStringLiteral("PdfView"));
    PdfView->setDocument(PdfDoc);
    PdfView->setPageMode(QPdfView::PageMode::MultiPage);
    layout()->addWidget(PdfView);
}

void TFrmHelp::RefreshbtnClick()
{
    PdfDoc->close();
    if (!LastFname.isEmpty())
        PdfDoc->load(LastFname);
}

void TFrmHelp::ShowModal()
{
    EnsureView();
    setWindowModality(Qt::ApplicationModal);
    show();
    while (isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
