/*
 * Keeps a serial link's received lines and reports each change to the attached view; Receive
 * builds lines from bytes and hands them to FinishLine and SetCurrentLine, so the list's last
 * entry is the line still being received.
 */
#include "RxLog.h"

void RxLog::SetCurrentLine(const QString &line)
{
    if (lines_.isEmpty())
        lines_.append(line);
    else
        lines_.last() = line;
    if (view_)
        view_->LogLastChanged(line);
}

void RxLog::FinishLine(const QString &line)
{
    SetCurrentLine(line);
    // Index 0 is the oldest line; it is removed before the new empty line is appended, so 10001
    // complete lines drop to 10000.
    if (lines_.size() > MaxLines)
        RemoveLine(0);
    lines_.append(QString());
    if (view_)
        view_->LogAppended(QString());
}

void RxLog::RemoveLine(int index)
{
    if (index < 0 || index >= lines_.size())
        return;
    lines_.removeAt(index);
    if (view_)
        view_->LogRemoved(index);
}

void RxLog::Clear()
{
    lines_.clear();
    if (view_)
        view_->LogReset(lines_);
}

QString RxLog::DroppedNote()
{
    return QStringLiteral("[line longer than %1 characters dropped]").arg(MaxLineChars);
}

void RxLog::Receive(const QByteArray &data, unsigned char end, bool backspace,
                    const std::function<void(const QString &)> &onLine)
{
    QString line = CurrentLine();
    // The end byte stays visible as its number, so a head line ends in "[10]".
    const QString endMark = QLatin1Char('[') + QString::number(end) + QLatin1Char(']');
    for (const char ch : data) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == end) {
            line += endMark;
            FinishLine(line);
            if (onLine)
                onLine(line);
            line.clear();
            continue;
        }
        if (backspace && b == 8)
            line.chop(1);
        else if (b < 32 || b > 126)
            line += QLatin1Char('[') + QString::number(b) + QLatin1Char(']');
        else
            line += QLatin1Char(ch);
        // The note ends the oversized line, is never passed to onLine, and later bytes start a
        // fresh line.
        if (line.size() > MaxLineChars) {
            FinishLine(DroppedNote());
            line.clear();
        }
    }
    // A partial line is kept so the next call resumes it via CurrentLine.
    if (!line.isEmpty())
        SetCurrentLine(line);
}
