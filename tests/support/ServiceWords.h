// Service words of the tests' own. Their digests go into the INI a test
// uses, so the calibration's service levels and the statistics window's
// reference editing open without the factory words ever being written down.
#pragma once
#include "CalibLogic.h"
#include "IniLayout.h"
#include "Profile.h"

#include <QString>

namespace testsupport {

inline const QString ServiceWord1 = QStringLiteral("lantern-one");
inline const QString ServiceWord2 = QStringLiteral("harbour-two");

// Few rounds: the tests check the comparison, not the cost of a guess.
inline void SetServiceWords(const QString &iniFile)
{
    WritePrivateProfileString(QStringLiteral("KAVR3"), CalibPasswordKey(1),
                              CalibPasswordDigest(ServiceWord1, QByteArray("test-salt-one"), 1000), iniFile);
    WritePrivateProfileString(QStringLiteral("KAVR3"), CalibPasswordKey(2),
                              CalibPasswordDigest(ServiceWord2, QByteArray("test-salt-two"), 1000), iniFile);
}

// The reference-editing password of the statistics window.
inline const QString StatWord = QStringLiteral("meadow-three");

inline void SetStatWord(const QString &iniFile)
{
    ini::STATISTIC::PASSWORDDIGEST.Write(iniFile,
                                         CalibPasswordDigest(StatWord, QByteArray("test-salt-three"), 1000));
}

} // namespace testsupport
