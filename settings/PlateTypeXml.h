// Plate-type XML: one customised plate type as a small XML file that moves
// between installations through the hot folders. The format, the reader and
// the list update live here without widgets; the settings dialog's buttons
// drive them.
//
// File: root PLATETYPE with NAME, PAGE, BASETYPE (decimal), CAMERA (shutter,
// gain relative to the base 128, brightness position, LED power,
// each hexadecimal, separated by "-", then "-" and the LED string), CAPTURE
// (six hexadecimal fields), CFLAGS (seven "1"/"0") and, for a type that has
// one, BRCONT (the brightness-contrast step, decimal). A hexadecimal field of
// eight digits is a 32-bit two's complement, any shorter one a signed 16-bit
// value, so every value the writer produces reads back as written.
#pragma once
#include "Analyze_Model.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace ptxml {

constexpr int ModeCount = 4; // Transmission, Reflection, Dot Shape, 4Color print

// "TRP_", "REF_", "D3P_", "PRT_" for modes 0..3; empty for any other mode.
QString Prefix(int mode);
// The gain base the files of a mode carry their gain relative to, both ways:
// PlateTypeXMLGainOffset (128) for every list, whatever this head's INI gains.
int GainOffset(int mode);

// Upper-case hexadecimal with at least four digits; a negative value gives
// the eight digits of its 32-bit two's complement, and so does a value above
// 32767, which four digits would carry back as a negative one.
QString Hex(int v);
// Exactly the last four hexadecimal digits of v's two's complement (-2: "FFFE").
QString Hex4(int v);
// &, < and > as entities.
QString Escape(const QString &text);

// The lines of one plate type's file, the gain written relative to aGain.
QStringList PlateTypeXmlLines(const TPlatetype &t, int aGain);
// A file's bytes: every line followed by CR LF, in UTF-8 as the declaration names.
QByteArray PlateTypeXmlBytes(const QStringList &lines);

// A file's text: UTF-8 when the bytes are valid UTF-8 (a byte-order mark is
// dropped), otherwise Windows-1252, the code page older files were written in.
QString DecodeXmlBytes(const QByteArray &bytes);

enum class ReadStatus {
    Ok,
    NoPlateType, // well-formed, but the root is not PLATETYPE
    OtherPage,   // PAGE is not the mode's page (the record is filled all the same)
    Malformed,   // not XML, or a field that cannot be read; error says what
    BadName,     // NAME is empty or cannot name a file or a list line; error says what
};
struct ReadResult {
    ReadStatus status = ReadStatus::Malformed;
    QString error;
};
// Why a name cannot name a plate type (empty, a separator, "..", a control
// character): a message in the program's words, the name's control characters shown as '?'.
QString NameError(const QString &name);
// Reads a file's bytes into t, which starts as an empty record of the mode's
// page; the gain is the file's value plus aGain. Nothing but t changes.
ReadResult ReadPlateTypeXml(const QByteArray &bytes, int mode, int aGain, TPlatetype &t);

// Puts t into the list: an equal entry of that name gives -1, a new name in a
// full list -2, else the index used (a new name is appended; a different
// entry of the same name is replaced when askReplace(name) says so, and its
// index is returned either way).
int PutPlateType(TPlateTypeList &list, int &count, const TPlatetype &t,
                 const std::function<bool(const QString &name)> &askReplace);

// A hot-folder setting as a folder to write into or start from: '\' read as a
// separator, a relative folder taken from the program folder. Empty when the
// setting names no folder (empty, or just a separator).
QString HotFolder(const QString &setting, const QString &homeDir);

} // namespace ptxml
