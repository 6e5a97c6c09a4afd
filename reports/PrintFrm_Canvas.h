// The printed page as the print builders draw on it: units of 0.1 mm, the
// origin at the top-left corner of the printable area and y growing upwards,
// so the page lies at negative y. Only positions are flipped: texts and
// pictures stay upright (a mirrored painter transform would mirror them).
// A text is placed by the top-left corner of its line, or its top-right
// corner with right alignment.
#pragma once
#include "Types.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <vector>

class QPainter;

class TPrintCanvas {
public:
    // painter draws on the printable area of a page of widthMm x heightMm;
    // dotsPerMm is the device's resolution.
    TPrintCanvas(QPainter &painter, double dotsPerMm, double widthMm, double heightMm);

    // Printable size in whole millimetres (what the printer reports).
    int WidthMm() const;
    int HeightMm() const;

    // Font of the given cell height in 0.1 mm.
    void SetFont(const QString &name, int height, bool bold = false);
    void SetFontHeight(int height);
    void SetBold(bool bold);
    void SetRightAligned(bool right) { right_ = right; }
    void SetFontColor(const QColor &c) { fontColor_ = c; }
    void SetPenColor(const QColor &c) { penColor_ = c; }
    void SetPenWidth(int w) { penWidth_ = w; }
    void TextOut(int x, int y, const QString &text);
    // Width of a text in the current font, in page units.
    double TextWidth(const QString &text) const;
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // Stretches a picture into r (Left, Top, Right, Bottom in page units;
    // Bottom below Top, as the page's y grows upwards).
    void StretchDraw(const TRect &r, const QImage &picture);

    // What was drawn, in page units (tests read it).
    struct Drawn {
        enum Kind { Text, Line, Picture } kind;
        QString text;
        TRect rect;       // a picture's rectangle, a line's ends (Left, Top)-(Right, Bottom)
        QSize pictureSize; // a picture's own size
    };
    const std::vector<Drawn> &Log() const { return log_; }

private:
    double dev(int units) const;
    QPainter &p_;
    double scale_; // device pixels per page unit
    double widthMm_, heightMm_;
    QFont font_;
    bool right_ = false;
    QColor fontColor_ = Qt::black, penColor_ = Qt::black;
    int penWidth_ = 1;
    int penX_ = 0, penY_ = 0;
    std::vector<Drawn> log_;
};
