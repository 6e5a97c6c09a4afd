// The settings dialog's link to the companion measuring program.
#include "Settings.h"

void TFrmSettings::BuildCompanionTab(QWidget *) {}
