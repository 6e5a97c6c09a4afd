// Plate-type XML export and import of the settings dialog.
#include "Settings.h"

void TFrmSettings::ConnectPlateTypeXmlButtons() {}
