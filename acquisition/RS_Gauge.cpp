// The dial gauge link of TFrmRS: opening the port, the DTR trigger, the
// reply lines and one reading in the relief unit.
#include "RS.h"
#include "Pump.h"

#include "Runtime.h"
#include "main.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QSpinBox>

void TFrmRS::ConnectRS2()
{
    RS2->FlushBuffers(true, true);
    RS2->ToggleDTR(true);
    // The gauge settles with DTR high; this wait lets no other event run.
    const uint32_t start = GetTickCount();
    while (GetTickCount() - start < 200) {
    }
    RS2->Disconnect();
    RxMemo2->Clear();
    RS2->Port = plat::ComPortPath(ComGrp2->ItemIndex(), IniFile());
    RS2->Settings.DataBits = 7;
    RS2->Settings.StopBits = plat::SerialStopBits::Two;
    RS2->Settings.Parity = plat::SerialParity::Even;
    RS2->Settings.HwFlow = plat::SerialHandshake::RtsCts;
    if (BaudGrp2->ItemIndex() >= 0)
        RS2->Settings.BaudRate = BaudOfItem(BaudGrp2);
    RS2->Connect();
    RS2->FlushBuffers(true, true);
    RS2->ToggleDTR(true);
    RS2->ToggleRTS(false);
}

void TFrmRS::MessbntClick()
{
    RS2->FlushBuffers(true, true);
    RSWait(100);
    RS2->ToggleDTR(false);
    RSWait(TriggerEdit->value());
    RS2->ToggleDTR(true);
}

bool TFrmRS::RS2WaitResponse(int TimeOut)
{
    WaitResponse = true;
    WaitUntil(TimeOut, [this] { return !Response2.isEmpty() || !WaitResponse; });
    return !Response2.isEmpty();
}

void TFrmRS::RS2ReceiveData(const QByteArray &data)
{
    QString line = RxMemo2->CurrentLine();
    for (const char ch : data) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == 13) {
            line += QStringLiteral("[13]");
            RxMemo2->FinishLine(line);
            ParseString2(line);
            line.clear();
        } else if (b < 32 || b > 126) {
            line += QLatin1Char('[') + QString::number(b) + QLatin1Char(']');
        } else {
            line += QLatin1Char(ch);
        }
    }
    if (!line.isEmpty())
        RxMemo2->SetCurrentLine(line);
    RxMemo2->Changed();
}

void TFrmRS::ParseString2(const QString &s)
{
    Response2 = s;
    MahrVal = 0;
    mahrValid_ = false;
    // Line length with the "[13]" mark, 1-based position of the point, characters of the reading, unit.
    static const struct {
        int length, point, chars;
        bool mm;
    } formats[] = {{12, 3, 8, false}, {12, 4, 8, false}, {12, 5, 8, true}, {11, 5, 7, true}};
    for (const auto &f : formats) {
        if (s.size() != f.length || s[f.point - 1] != QLatin1Char('.'))
            continue;
        // A garbled reading (a character that is no digit) gives no value.
        static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]*\\.[0-9]*$"));
        const QString text = s.left(f.chars);
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok || !number.match(text).hasMatch())
            return;
        MahrVal = v;
        Mahrmm = f.mm;
        mahrValid_ = true;
        return;
    }
}

QString TFrmRS::GetMessuhr(double &v, bool resetrs)
{
    v = 0;
    QString result;
    if (resetrs)
        RS2->Disconnect();
    if (!RS2->Connected()) {
        ConnectRS2();
        if (!RS2->Connected())
            return result;
    }
    Response2.clear();
    mahrValid_ = false;
    MessbntClick();
    // Only a line that held a reading gives a value; any other line reads as none.
    if (!RS2WaitResponse(1000) || !mahrValid_)
        return result;
    const bool inch = FrmMain && FrmMain->RUnits == 1;
    long double x = MahrVal;
    if (Mahrmm && inch)
        x = x / 25.4L;
    else if (!Mahrmm && !inch)
        x = x * 25.4L;
    result = plat::FormatFixed(x, 0, inch ? 5 : 3);
    v = result.toDouble(); // the number as the text shows it
    return result;
}
