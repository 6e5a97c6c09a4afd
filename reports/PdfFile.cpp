/*
 * Rewrites a PDF through the cross-reference table that startxref points to, read subsection by
 * subsection up to its trailer. It cuts the file into objects by their table offsets, optionally
 * stores page content streams uncompressed and adds Subject, Keywords and Author to the
 * information dictionary. It then writes the objects again in their old order, followed by a new
 * table and the old trailer. An object not where the table says, overlapping objects or an
 * unreadable table or stream make FinishPdf return an empty array with the reason in error.
 * PdfStringLiteral makes the string literals the added entries use.
 */
#include "PdfFile.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

// Entries the table never names stay unlisted and are written again as free entries with offset 0
// and generation 65535.
struct TXrefEntry {
    qint64 Offset = 0;
    int Gen = 65535;
    bool Used = false;
    bool Listed = false;
};

// Where the parts of the file lie.
struct TLayout {
    qsizetype Xref = 0, Trailer = 0, StartXref = 0;
    std::vector<TXrefEntry> Entries; // by object number
};

bool Fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f';
}

// The whole number at pos after blanks; -1 when none (or one too large for a file offset).
qint64 ReadNumber(const QByteArray &d, qsizetype &pos)
{
    while (pos < d.size() && IsBlank(d[pos]))
        ++pos;
    const qsizetype start = pos;
    qint64 v = 0;
    while (pos < d.size() && d[pos] >= '0' && d[pos] <= '9') {
        v = v * 10 + (d[pos] - '0');
        // Stopping past 2^40 keeps v from overflowing on a long run of digits.
        if (v > (qint64(1) << 40))
            return -1;
        ++pos;
    }
    return pos == start ? -1 : v;
}

bool ReadLayout(const QByteArray &d, TLayout &l, QString *error)
{
    l.StartXref = d.lastIndexOf("startxref");
    if (l.StartXref < 0)
        return Fail(error, QStringLiteral("the file has no startxref"));
    // Adding 9 skips the keyword itself.
    qsizetype p = l.StartXref + 9;
    const qint64 x = ReadNumber(d, p);
    // The table must start with xref and lie between the file's start and startxref; offset 0 is
    // refused because the header is there.
    if (x <= 0 || x >= l.StartXref || !d.mid(x, 4).startsWith("xref"))
        return Fail(error, QStringLiteral("the cross-reference table is not where startxref says"));
    l.Xref = x;
    p = x + 4;
    for (;;) {
        while (p < d.size() && IsBlank(d[p]))
            ++p;
        // Subsections are read until the trailer keyword, each starting with its first object
        // number and entry count.
        if (d.mid(p, 7) == "trailer")
            break;
        const qint64 first = ReadNumber(d, p), count = ReadNumber(d, p);
        // The bound of 1000000 on first + count also bounds how far the resize below can grow
        // Entries.
        if (first < 0 || count < 0 || first + count > 1000000)
            return Fail(error, QStringLiteral("a cross-reference section cannot be read"));
        if (qint64(l.Entries.size()) < first + count)
            l.Entries.resize(size_t(first + count));
        for (qint64 i = 0; i < count; ++i) {
            const qint64 off = ReadNumber(d, p), gen = ReadNumber(d, p);
            // Example: "0000000017 00000 n" reads offset 17, generation 0 and type n, a used
            // entry.
            while (p < d.size() && d[p] == ' ')
                ++p;
            const char t = p < d.size() ? d[p] : 0;
            // This steps past the type letter; the line end is left for the next ReadNumber to
            // skip as blank.
            ++p;
            if (off < 0 || gen < 0 || gen > 65535 || (t != 'n' && t != 'f'))
                return Fail(error, QStringLiteral("a cross-reference entry cannot be read"));
            l.Entries[size_t(first + i)] = {off, int(gen), t == 'n', true};
        }
    }
    // Trailer is where the trailer keyword starts; that text up to startxref is later copied
    // unchanged.
    l.Trailer = p;
    return true;
}

// One object as it stands in the file.
struct TObject {
    int Number = 0;
    qint64 Offset = 0;
    QByteArray Bytes; // "n g obj" ... up to the next object (or the table)
};

// The dictionary part of an object: up to its stream keyword, else all of it.
QByteArray DictOf(const QByteArray &obj)
{
    const qsizetype s = obj.indexOf("stream");
    return s < 0 ? obj : obj.left(s);
}

QString Latin1(const QByteArray &b)
{
    return QString::fromLatin1(b);
}

// The object numbers of every page's content streams.
std::set<int> ContentStreams(const std::vector<TObject> &objects)
{
    // The lookahead keeps /Pages from counting as a page.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    static const QRegularExpression single(QStringLiteral("/Contents\\s+(\\d+)\\s+\\d+\\s+R"));
    static const QRegularExpression list(QStringLiteral("/Contents\\s*\\[([^\\]]*)\\]"));
    static const QRegularExpression ref(QStringLiteral("(\\d+)\\s+\\d+\\s+R"));
    std::set<int> out;
    for (const TObject &o : objects) {
        const QString dict = Latin1(DictOf(o.Bytes));
        if (!page.match(dict).hasMatch())
            continue;
        // A single reference is tried first; otherwise every reference inside a /Contents array is
        // taken.
        if (const QRegularExpressionMatch m = single.match(dict); m.hasMatch())
            out.insert(m.captured(1).toInt());
        else if (const QRegularExpressionMatch a = list.match(dict); a.hasMatch())
            for (auto it = ref.globalMatch(a.captured(1)); it.hasNext();)
                out.insert(it.next().captured(1).toInt());
    }
    return out;
}

// The value of a plain number object ("n g obj 123 endobj").
qint64 NumberObject(const TObject *o)
{
    if (!o)
        return -1;
    qsizetype p = o->Bytes.indexOf("obj");
    if (p < 0)
        return -1;
    p += 3;
    // The number right after obj is the value: "5 0 obj 1234 endobj" gives 1234.
    return ReadNumber(o->Bytes, p);
}

// A Flate content stream stored plain: the filter goes, the length becomes
// the inflated length. False when the stream cannot be read.
bool Inflate(TObject &o, const std::map<int, const TObject *> &byNumber, QString *error)
{
    const qsizetype kw = o.Bytes.indexOf("stream");
    if (kw < 0)
        return true; // no stream: nothing to do
    QByteArray dict = o.Bytes.left(kw);
    static const QRegularExpression flate(QStringLiteral("/Filter\\s*/FlateDecode(?![A-Za-z])"));
    // Group 2 is set for an indirect length such as /Length 7 0 R, whose value is then read from
    // object 7.
    static const QRegularExpression length(QStringLiteral("/Length\\s+(\\d+)(\\s+(\\d+)\\s+R)?"));
    const QString d = Latin1(dict);
    const QRegularExpressionMatch f = flate.match(d);
    if (!f.hasMatch())
        return true; // stored plain already, or with a filter left alone
    const QRegularExpressionMatch l = length.match(d);
    if (!l.hasMatch())
        return Fail(error, QStringLiteral("a content stream has no length"));
    qint64 n = l.captured(1).toLongLong();
    if (!l.captured(2).isEmpty()) {
        const auto it = byNumber.find(l.captured(1).toInt());
        n = NumberObject(it == byNumber.end() ? nullptr : it->second);
    }
    qsizetype start = kw + 6;
    // The data starts after the line end that follows the keyword, either CR LF or LF.
    if (start < o.Bytes.size() && o.Bytes[start] == '\r')
        ++start;
    if (start < o.Bytes.size() && o.Bytes[start] == '\n')
        ++start;
    if (n < 0 || start + n > o.Bytes.size())
        return Fail(error, QStringLiteral("a content stream is shorter than its length"));
    const QByteArray packed = o.Bytes.mid(start, n);
    // qUncompress takes the expected size first; it grows its buffer when the guess is short.
    const quint32 guess = quint32(std::min<qint64>(qint64(packed.size()) * 4 + 64, 1 << 26));
    QByteArray framed;
    framed.append(char(guess >> 24)).append(char(guess >> 16)).append(char(guess >> 8)).append(char(guess));
    framed += packed;
    const QByteArray plain = qUncompress(framed);
    // An empty result from a non-empty stream means inflation failed; an empty stream may rightly
    // inflate to nothing.
    if (plain.isEmpty() && !packed.isEmpty())
        return Fail(error, QStringLiteral("a content stream cannot be inflated"));
    // The dictionary without the filter, with the plain length.
    QString nd = d;
    // The filter is cut first and the length is searched again in the shortened text, because the
    // cut moves its position.
    nd.replace(f.capturedStart(), f.capturedLength(), QString());
    const QRegularExpressionMatch l2 = length.match(nd);
    nd.replace(l2.capturedStart(), l2.capturedLength(), QStringLiteral("/Length %1").arg(plain.size()));
    // The object is rebuilt from the new dictionary and the plain data; whatever followed the data
    // in the old bytes is replaced by endstream and endobj.
    o.Bytes = nd.toLatin1() + "stream\n" + plain + "\nendstream\nendobj\n";
    return true;
}

// Subject, Keywords and Author at the end of the information dictionary.
bool AddInfo(TObject &o, const TPdfFinish &f, QString *error)
{
    // The new entries go just inside the last >> before the final endobj, which closes the
    // dictionary.
    const qsizetype end = o.Bytes.lastIndexOf("endobj");
    const qsizetype close = end < 0 ? -1 : o.Bytes.lastIndexOf(">>", end);
    if (close < 0)
        return Fail(error, QStringLiteral("the information dictionary cannot be read"));
    QByteArray add;
    for (const auto &[key, value] : {std::pair{"Subject", f.Subject}, std::pair{"Keywords", f.Keywords},
                                     std::pair{"Author", f.Author}}) {
        // Empty values add no entry.
        if (!value.isEmpty())
            add += QByteArray("/") + key + ' ' + PdfStringLiteral(value) + '\n';
    }
    o.Bytes.insert(close, add);
    return true;
}

} // namespace

QByteArray PdfStringLiteral(const QString &text)
{
    // Printable ASCII is written as it is; any other character switches the whole string to
    // UTF-16BE after a byte order mark, two bytes per character.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
    QByteArray raw;
    if (ascii) {
        raw = text.toLatin1();
    } else {
        raw = QByteArray("\xFE\xFF", 2);
        for (QChar c : text)
            raw.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    QByteArray out("(");
    // Escaping also covers the UTF-16 bytes, where a byte such as 0x28 or 0x5C can be half of a
    // character.
    for (char c : raw) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '(': out += "\\("; break;
        case ')': out += "\\)"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c; break;
        }
    }
    return out + ')';
}

QByteArray FinishPdf(const QByteArray &bytes, const TPdfFinish &finish, QString *error)
{
    TLayout l;
    if (!bytes.startsWith("%PDF-")) {
        Fail(error, QStringLiteral("the file is no PDF"));
        return {};
    }
    if (!ReadLayout(bytes, l, error))
        return {};

    // The objects in file order.
    std::vector<TObject> objects;
    // Object 0 heads the free list and is skipped; only entries in use become objects.
    for (size_t n = 1; n < l.Entries.size(); ++n) {
        const TXrefEntry &e = l.Entries[n];
        if (e.Used)
            objects.push_back({int(n), e.Offset, {}});
    }
    // Sorting by offset lets each object's bytes run to the next object's offset, and the last one
    // up to the table.
    std::sort(objects.begin(), objects.end(), [](const TObject &a, const TObject &b) { return a.Offset < b.Offset; });
    static const QRegularExpression head(QStringLiteral("^(\\d+)\\s+(\\d+)\\s+obj"));
    for (size_t i = 0; i < objects.size(); ++i) {
        const qint64 from = objects[i].Offset;
        const qint64 to = i + 1 < objects.size() ? objects[i + 1].Offset : l.Xref;
        // from <= 0 also rejects used entries whose offset is 0.
        if (from <= 0 || to <= from || to > l.Xref) {
            Fail(error, QStringLiteral("the objects overlap"));
            return {};
        }
        objects[i].Bytes = bytes.mid(from, to - from);
        const QRegularExpressionMatch m = head.match(Latin1(objects[i].Bytes.left(32)));
        // The number at the object's head must equal the table's object number; the generation is
        // not compared.
        if (!m.hasMatch() || m.captured(1).toInt() != objects[i].Number) {
            Fail(error, QStringLiteral("object %1 is not where the table says").arg(objects[i].Number));
            return {};
        }
    }
    if (objects.empty()) {
        Fail(error, QStringLiteral("the file holds no objects"));
        return {};
    }
    std::map<int, const TObject *> byNumber;
    // byNumber points into objects, which is not changed after this point, so Inflate reads
    // indirect lengths from the unedited objects.
    for (const TObject &o : objects)
        byNumber[o.Number] = &o;

    // What changes.
    const std::set<int> contents = finish.Compressed ? std::set<int>() : ContentStreams(objects);
    int info = -1;
    if (finish.AddInfo) {
        static const QRegularExpression infoRef(QStringLiteral("/Info\\s+(\\d+)\\s+\\d+\\s+R"));
        // Only the trailer text between the trailer keyword and startxref is searched.
        const QRegularExpressionMatch m = infoRef.match(Latin1(bytes.mid(l.Trailer, l.StartXref - l.Trailer)));
        if (!m.hasMatch()) {
            Fail(error, QStringLiteral("the trailer names no information dictionary"));
            return {};
        }
        info = m.captured(1).toInt();
    }
    // out is a copy, so the edits leave the objects that byNumber points to as they were.
    std::vector<TObject> out = objects;
    for (TObject &o : out) {
        if (contents.count(o.Number) && !Inflate(o, byNumber, error))
            return {};
        if (o.Number == info && !AddInfo(o, finish, error))
            return {};
    }

    // The file again: the header, the objects, a new table, the trailer.
    QByteArray result = bytes.left(objects.front().Offset);
    std::map<int, qint64> offsets;
    for (const TObject &o : out) {
        offsets[o.Number] = result.size();
        result += o.Bytes;
    }
    const qint64 xref = result.size();
    result += "xref\n0 " + QByteArray::number(qint64(l.Entries.size())) + '\n';
    for (size_t n = 0; n < l.Entries.size(); ++n) {
        const TXrefEntry &e = l.Entries[n];
        const bool used = e.Used && offsets.count(int(n));
        // A free entry keeps the offset it was listed with, and an unlisted one gets 0.
        const qint64 off = used ? offsets[int(n)] : (e.Listed ? e.Offset : 0);
        // Example: object 7 at 1234 with generation 0 writes "0000001234 00000 n " and a line
        // feed, 20 bytes like every entry line.
        result += QByteArray::number(off).rightJustified(10, '0') + ' ' +
                  QByteArray::number(e.Listed ? e.Gen : 65535).rightJustified(5, '0') + (used ? " n \n" : " f \n");
    }
    // The trailer is copied unchanged, then a new startxref points at the table just written.
    result += bytes.mid(l.Trailer, l.StartXref - l.Trailer);
    result += "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return result;
}
