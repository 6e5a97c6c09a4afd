// History files of the report archive: any bytes read in every layout without
// an error, every kept row with its layout's column count, every skipped line
// counted, no point without a date, and no PDF path outside the file's folder.
#include "FuzzSupport.h"

#include "Reports_HistoryLogic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureApp();
    const QString path = fuzz::WriteScratch(QStringLiteral("Reports/NPLATECHECK/FC.txt"), fuzz::Bytes(data, size));
    const THistoryLayout layouts[] = {THistoryLayout::NewLaser, THistoryLayout::OldLaser, THistoryLayout::PlateFC3,
                                      THistoryLayout::PlateFC, THistoryLayout::PlateFCOld};
    for (THistoryLayout layout : layouts) {
        THistoryFilter filter;
        filter.JobID = QStringLiteral("1*;?B");
        THistoryRead read;
        QString error;
        if (!ReadHistoryFile(path, layout, filter, read, error))
            fuzz::Fail("a written file could not be read", error);
        if (read.Undecodable < 0)
            fuzz::Fail("negative count of skipped lines");
        for (const THistoryRow &r : read.Rows) {
            if (r.Cells.size() != HistoryColumnCount(layout))
                fuzz::Fail("a row with the wrong column count", QString::number(r.Cells.size()));
            if (r.X == 0 && r.Date == 0 && r.DateText.isEmpty())
                fuzz::Fail("a kept row without a date");
            const QString pdf = HistoryReportPath(r);
            if (!pdf.isEmpty() && !pdf.startsWith(r.Folder + QLatin1Char('/')))
                fuzz::Fail("a PDF outside the history folder", pdf);
        }
    }
    return 0;
}
