// Commands of slices built beside this one that Analyse calls; each is
// replaced by its own slice's definition.
#include "main.h"

void TFrmMain::CapturebtnClick(QObject *Sender) // placeholder until capture lands
{
    Q_UNUSED(Sender);
}

void TFrmMain::QRCodeCapture() // placeholder until qrload lands
{
}
