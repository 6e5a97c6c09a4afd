// Shared pieces of the fuzz targets: one QApplication on the offscreen
// platform, a scratch folder that lives as long as the process, and a way to
// hand the fuzzer's bytes to code that only reads files.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Creates the application once (offscreen, Qt's warnings silenced so a run
// stays fast, every dialog answered with its default at once); later calls
// do nothing.
void EnsureApp();
// EnsureApp for a target that hands its bytes to Qt's image readers: a few
// bytes of GIF or RLE can declare an image of hundreds of megabytes, which
// Qt would decode and convert on every run. Our code sees no difference
// beyond a few frames' size, so the readers refuse anything above 8 MB.
void EnsureImageApp();
// The texts of the message boxes shown so far (a target clears it).
QStringList &Messages();
// The process's scratch folder, without a trailing separator.
QString ScratchDir();
// Writes bytes as the file name inside the scratch folder (folders created
// as needed) and returns its path.
QString WriteScratch(const QString &name, const QByteArray &bytes);
inline QByteArray Bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}
// Ends the run as a finding: what held, what did not.
[[noreturn]] void Fail(const char *what, const QString &detail = QString());

} // namespace fuzz
