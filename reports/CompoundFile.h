// A compound document (the container of .xls files) holding one stream,
// written through libgsf, the container library spreadsheet programs use.
#pragma once
#include <QByteArray>
#include <QString>

// The bytes of a compound file whose root holds the one stream Name with
// Data as its contents. The same input gives the same bytes: no time stamps
// or class ids are written. Raises EInOutError when the container cannot be
// made.
QByteArray CompoundFileBytes(const QString &Name, const QByteArray &Data);
