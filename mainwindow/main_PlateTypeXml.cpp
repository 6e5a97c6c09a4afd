// The main window's part of the plate-type XML: one type into the settings
// dialog's XML buffer.
#include "Controls.h"
#include "PlateTypeXml.h"
#include "Settings.h"
#include "main.h"

void TFrmMain::WritePlateTypeXML(const TPlatetype &atype, int aGain)
{
    if (!FrmSettings || !FrmSettings->XMLMemo)
        return;
    FrmSettings->XMLMemo->Lines.Assign(ptxml::PlateTypeXmlLines(atype, aGain));
}
