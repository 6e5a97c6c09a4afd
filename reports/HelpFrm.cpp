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
    PdfView = new QPdfView(this);
    PdfView->setObjectName(QStringLiteral("PdfView"));
    PdfView->setDocument(PdfDoc);
    PdfView->setPageMode(QPdfView::PageMode::MultiPage);
    layout->addWidget(Refreshbtn);
    layout->addWidget(PdfView, 1);
    resize(800, 1000);
    connect(Refreshbtn, &QPushButton::clicked, this, [this] { RefreshbtnClick(); });
}

bool TFrmHelp::CheckPDFBrowser() const
{
    return PdfView && PdfDoc;
}

void TFrmHelp::RefreshbtnClick()
{
    PdfDoc->close();
    if (!LastFname.isEmpty())
        PdfDoc->load(LastFname);
}

void TFrmHelp::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    while (isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
