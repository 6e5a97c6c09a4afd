// The window's side of the capture completion: the series the preview host
// stored, the chain inputs read from the page's controls and the INI, and the
// page handlers that call the chains (CaptureChains.h) and show the outcome.
#pragma once
#include "CaptureChains.h"
#include "Settings.h"
#include "main.h"

#include "Preview.h"

namespace capture {

TSeries SeriesOf(TFrmPreview &p, int Count, int von);

// The chain inputs of a page: its plate type, the controls, the settings, the
// page's customised plate types, the frames and the window's drawing.
TCaptureInputs InputsOf(TFrmMain &m, TFrmPreview &p, const TSeries &s, TPageKind kind);

// The zero-reference file HomeDir/<SERIAL><suffix> of the program INI.
QString ZeroFile(const TFrmMain &m, const QString &suffix);

// The page handlers.
void TransmissionPage(TFrmMain &m, TFrmPreview &p, const TSeries &s);
void ReflectionPage(TFrmMain &m, TFrmPreview &p, const TSeries &s);
void DotShapePage(TFrmMain &m, TFrmPreview &p, const TSeries &s);
void ColorPage(TFrmMain &m, TFrmPreview &p, const TSeries &s);
void MorvanePage(TFrmMain &m, TFrmPreview &p, const TSeries &s);
void QVDPage(TFrmMain &m, TFrmPreview &p, const TSeries &s);
void HolePage(TFrmMain &m, TFrmPreview &p, const TSeries &s);

// The exposure indicator TRBRShape in a colour (its BrushColor property).
void SetIndicator(TFrmMain &m, TColor c);

// INI integer of the program INI.
int IniInt(const TFrmMain &m, const char *section, const char *key, int def);
// A check box of the settings window (unchecked when it does not exist).
bool SettingsChecked(QCheckBox *TFrmSettings::*box);

} // namespace capture
