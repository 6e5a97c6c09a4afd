// The one write path of every file that replaces an older one (WriteFileAtomic
// of TextFiles.h is this path too): the bytes go to a hidden temporary beside
// the target ("." + name + AtomicTempSuffix), are flushed, checked and synced,
// and the temporary then replaces the target in one rename. A full disk or a
// crash leaves the old file whole; a temporary a crash leaves behind is
// removed at the next start. A failure's reason is the system's ("No space
// left on device"); a final name that is a symbolic link is refused, never
// written through.
#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace plat {

// As WriteFileAtomic, the new file given exactly these permissions (a copy
// of a file that holds a secret stays private).
bool WriteFileAtomic(const QString &fileName, const QByteArray &bytes, QFileDevice::Permissions permissions,
                     QString *error = nullptr);
// As WriteFileAtomic, raising EFCreateError ("Cannot create file "<name>".
// <reason>") on failure: how every writer of an image or document stores it.
void SaveBytes(const QString &fileName, const QByteArray &bytes);

// The system's text of an errno value ("No space left on device").
QString SystemReason(int err);
// Why a write to fileName, a symbolic link, is refused.
QString LinkRefusal(const QString &fileName);
// Writes every byte to the open file fd; 0, or the errno of the call that
// failed (a short write goes on until the system names its reason).
int WriteAllBytes(int fd, const QByteArray &bytes);

inline constexpr const char *AtomicTempSuffix = ".kavr-tmp";
// The temporary a write of fileName goes through: "." + name + suffix, or,
// where that would pass the file system's limit of a name, the name's start
// cut to fit, "~" and 16 hex digits of its digest, + suffix.
QString AtomicTempName(const QString &fileName);
// Removes the temporaries that writes cut off by a crash left in folder and
// its subfolders down to `depth` levels (0: the folder alone); returns how many.
int RemoveStaleTemps(const QString &folder, int depth);

} // namespace plat
