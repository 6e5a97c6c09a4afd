#include "statistic.h"

#include "Controls.h"
#include "Runtime.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

TFrmStatistics *FrmStatistics = nullptr;

long double SampleStdDev(long double s1, long double s2, long double n, long double threshold)
{
    if (n <= 1)
        return 0;
    const long double m = s1 / n;
    const long double v = n * (s2 / n - m * m) / (n - 1);
    return v < threshold ? 0.0L : std::sqrt(v);
}

TStatTexts CalcStatTexts(const QStringList &column)
{
    static const QString zero = QStringLiteral("0.00000");
    if (column.size() < 3)
        return {column.isEmpty() ? QString() : column.first(), zero, zero};
    const qsizetype n = column.size() - 1;
    long double s1 = 0, s2 = 0, lo = 0, hi = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const long double x = plat::ValReal(column[i]);
        s1 += x;
        s2 += x * x;
        lo = i == 0 ? x : std::min(lo, x);
        hi = i == 0 ? x : std::max(hi, x);
    }
    const long double m = s1 / n;
    const long double sd = SampleStdDev(s1, s2, n, 1e-10L);
    return {plat::FormatFixed(m, 3, 5), plat::FormatFixed(hi - lo, 3, 5), plat::FormatFixed(sd, 3, 5)};
}

TFrmStatistics::TFrmStatistics(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmStatistics"));
    PCPage = Named(new QWidget(this), "PCPage");
    ReliefMessPage = Named(new QWidget(this), "ReliefMessPage");
    PCPage->hide();
    ReliefMessPage->hide();
    SRLabel = Named(new QLabel(this), "SRLabel");
}

void TFrmStatistics::CalcStat(TStringGrid *atab, QLabel *aMean, QLabel *ARange, QLabel *AstdDev)
{
    QStringList column;
    for (int r = 0; r < atab->RowCount(); ++r)
        column << atab->Cell(0, r);
    const TStatTexts t = CalcStatTexts(column);
    aMean->setText(t.Mean);
    ARange->setText(t.Range);
    AstdDev->setText(t.StdDev);
}
