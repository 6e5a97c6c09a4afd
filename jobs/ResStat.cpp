/*
 * Shows a read-only memo of per-dot statistics with Calculate and Close buttons. Calculate picks
 * the class through ResStatClass and copies the dot sizes and edges of its entries into a
 * TResStatInput. It then replaces the period and mean area with the ones the main window's result
 * panel uses, so the window agrees with the panel. Finally it writes the lines of ResStatLines
 * into the memo, replacing what it showed before.
 */
#include "ResStat.h"

#include "Analyze_Model.h"
#include "Controls.h"
#include "ResStatLogic.h"
#include "ResultTexts.h"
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

// May return null when CurrentClass is null; CalcbtnClick then leaves the memo empty.
PSortedDotList ResStatClass()
{
    // FM screening shows the class the operator assembled, once there is one.
    if (FrmMain && FrmMain->LockScreenRuling >= 2 && AltClass)
        return AltClass;
    return CurrentClass;
}

void TFrmResStat::CalcbtnClick()
{
    // Cleared first, so that with no class the memo is empty rather than showing the last class's
    // figures.
    Memo1->Lines.Clear();
    const PSortedDotList c = ResStatClass();
    if (!c)
        return;
    TResStatInput in;
    // Entries with no dots are skipped, so they count neither in the figures nor in the
    // population.
    for (PDotList e = c->dots; e; e = e->next)
        if (e->dots)
            in.Dots.push_back({double(e->dots->fsize), double(e->dots->fedge)});
    in.Distance = c->distance;
    in.EdgeLen = c->edgelen;
    in.PixelPerInch = CurPixelPerInch;
    // Without a main window, AltPercent and AltArea stay 0 and Units 0 (µm), so the means and MAX
    // and MIN print 0.
    if (FrmMain) {
        TFrmMain &m = *FrmMain;
        // The period and the area the result panel shows the class with: a
        // fixed ruling's period, none in FM screening, and 100 minus the dot
        // share for a positive class.
        const TPanelInputs panel = m.PanelInputs();
        const bool fm = panel.LockScreenRuling >= 2;
        // In FM screening the period is -1, so in.Distance keeps the class's own distance and
        // GetAltProzent gets -1.
        const double period = fm ? -1.0 : (HasFixedRuling(panel) ? panel.GScreenRuling : c->distance);
        if (period > 0)
            in.Distance = period;
        double area = 0;
        const double percent = m.GetAltProzent(c, period, area);
        // For a positive class the share is inverted, e.g. 30 becomes 70.
        in.AltPercent = c->isPos ? 100 - percent : percent;
        in.AltArea = area;
        in.Units = m.Units;
        // A missing label gives an empty caption, and the line then starts with " : ".
        in.SizeCaption = m.DotSizeLabel ? m.DotSizeLabel->text() : QString();
        in.PerimeterCaption = m.DotPerimeterLabel ? m.DotPerimeterLabel->text() : QString();
        in.AreaCaption = m.DotAreaLabel ? m.DotAreaLabel->text() : QString();
    }
    for (const QString &line : ResStatLines(in))
        Memo1->Lines.Add(line);
}
