// Lays out a manual written in Markdown as an A4 PDF, at build time.
// Usage: kavr_manual <input.md> <output.pdf>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QTextDocument>

#include <cstdio>

// Turns a Markdown file into an A4 portrait PDF with 20 mm margins, set in an 11-point sans-serif,
// titled after its first level-one heading. The input is read as UTF-8. Exit code 2 means wrong
// arguments, and 1 means a file could not be read or written. The output goes through QSaveFile,
// so an existing PDF is replaced only once the new one is committed.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: kavr_manual <input.md> <output.pdf>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kavr_manual: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString text = QString::fromUtf8(in.readAll());
    // The document's title is its first heading.
    QString title = QStringLiteral("KAVR³ PRO");
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("# "))) {
            title = line.mid(2).trimmed();
            break;
        }
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 11));
    doc.setMarkdown(text);
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "kavr_manual: cannot write %s\n", argv[2]);
        return 1;
    }
    {
        // Scoped so that the writer's destructor finishes the PDF into out before the flush and
        // commit below.
        QPdfWriter pdf(&out);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("KAVR3PRO"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                      QPageLayout::Millimeter));
        doc.print(&pdf);
    }
    if (!out.flush() || !out.commit()) {
        std::fprintf(stderr, "kavr_manual: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
