#include "ResStat.h"

#include "Analyze_Model.h"
#include "Controls.h"
#include "ResStatLogic.h"
#include "main.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmResStat *FrmResStat = nullptr;

TFrmResStat::TFrmResStat(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmResStat"));
    setWindowFlags(Qt::Window);
    setWindowTitle(QStringLiteral("Result Statistic"));
    resize(420, 300);
    auto *lay = new QVBoxLayout(this);
    Memo1 = new TMemo(this, QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    lay->addWidget(Memo1, 1);
    auto *row = new QHBoxLayout;
    Calcbtn = Named(new QPushButton(QStringLiteral("Calculate"), this), "Calcbtn");
    Closebtn = Named(new QPushButton(QStringLiteral("Close"), this), "Closebtn");
    row->addStretch();
    row->addWidget(Calcbtn);
    row->addWidget(Closebtn);
    lay->addLayout(row);
    connect(Calcbtn, &QPushButton::clicked, this, [this] { CalcbtnClick(); });
    connect(Closebtn, &QPushButton::clicked, this, [this] { ClosebtnClick(); });
}

void TFrmResStat::CalcbtnClick()
{
    Memo1->Lines.Clear();
    if (!CurrentClass)
        return;
    TResStatInput in;
    for (PDotList e = CurrentClass->dots; e; e = e->next)
        if (e->dots)
            in.Dots.push_back({double(e->dots->fsize), double(e->dots->fedge)});
    in.Distance = CurrentClass->distance;
    in.EdgeLen = CurrentClass->edgelen;
    in.PixelPerInch = CurPixelPerInch;
    if (FrmMain) {
        TFrmMain &m = *FrmMain;
        double area = 0;
        in.AltPercent = m.GetAltProzent(CurrentClass, CurrentClass->distance, area);
        in.AltArea = area;
        in.Units = m.Units;
        in.SizeCaption = m.DotSizeLabel ? m.DotSizeLabel->text() : QString();
        in.PerimeterCaption = m.DotPerimeterLabel ? m.DotPerimeterLabel->text() : QString();
        in.AreaCaption = m.DotAreaLabel ? m.DotAreaLabel->text() : QString();
    }
    for (const QString &line : ResStatLines(in))
        Memo1->Lines.Add(line);
}
