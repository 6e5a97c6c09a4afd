// RxLog: the receive log of a serial link, without a window. It holds the
// complete lines (at most MaxLines, the oldest dropped first) followed by the
// line being received, and splits received bytes into such lines.
//
// A peer that never ends its lines must not grow memory or stall the event
// loop: a line that passes MaxLineChars characters is dropped and a note takes
// its place. A view (the window's log control) follows the log change by
// change through RxLogView, so it appends and replaces single lines instead of
// redrawing the whole log on every batch of bytes.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class RxLogView {
public:
    virtual ~RxLogView() = default;
    // The whole log changed (cleared, or replaced): show lines.
    virtual void LogReset(const QStringList &lines) = 0;
    // The last line's text changed; an empty view gets its first line.
    virtual void LogLastChanged(const QString &line) = 0;
    // A line was added at the end.
    virtual void LogAppended(const QString &line) = 0;
    // The line at index was removed.
    virtual void LogRemoved(int index) = 0;
};

class RxLog {
public:
    static constexpr int MaxLines = 10000;    // complete lines kept
    static constexpr int MaxLineChars = 4096; // longest line being received

    // The complete lines, then the line being received ("" right after a line
    // ended); empty before anything arrived.
    const QStringList &Lines() const { return lines_; }
    // The line being received: the log's last line ("" for an empty log).
    QString CurrentLine() const { return lines_.isEmpty() ? QString() : lines_.last(); }
    // Stores the line being received as the log's last line.
    void SetCurrentLine(const QString &line);
    // Stores a complete line, keeps at most MaxLines of them and starts a new one.
    void FinishLine(const QString &line);
    void RemoveLine(int index);
    void Clear();

    // Splits bytes into lines: the end byte (LF for the head, CR for the
    // gauge) appends its mark and ends the line, which is stored and handed to
    // onLine; with backspace, byte 8 deletes the last character; other control
    // bytes and bytes above 126 show as "[n]". A line longer than MaxLineChars
    // is dropped with a note and never handed on.
    void Receive(const QByteArray &data, unsigned char end, bool backspace,
                 const std::function<void(const QString &)> &onLine);
    // The note that replaces a dropped line.
    static QString DroppedNote();

    void SetView(RxLogView *view) { view_ = view; }

private:
    QStringList lines_;
    RxLogView *view_ = nullptr;
};
