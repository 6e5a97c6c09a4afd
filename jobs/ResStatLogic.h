// The lines of the result statistics window, without its widgets: per-dot
// figures of the dot class the main window shows, from plain inputs.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

struct TResStatDot {
    double fsize = 0; // pixels, enclosed ones included
    double fedge = 0; // edge pixels
};

struct TResStatInput {
    QVector<TResStatDot> Dots;
    double Distance = 0;   // the class's screen period in pixels
    double EdgeLen = 0;    // the class's edge length in pixels
    double AltPercent = 0; // the class's dot area in % as the result panel shows it
    double AltArea = 0;    // the class's mean dot area in pixels behind that percentage
    double PixelPerInch = 0;
    int Units = 0; // 1: mil, otherwise µm
    QString SizeCaption, PerimeterCaption, AreaCaption;
};

// The ten memo lines: mean diameter with its deviation, MAX and MIN diameter
// on lines 2 and 3, mean perimeter, mean dot area in %, and the population.
// With at most one dot every figure is 0; a class whose dot areas sum to 0,
// or an image scale of 0, prints zeros rather than dividing by them.
QStringList ResStatLines(const TResStatInput &in);
