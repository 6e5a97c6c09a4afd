// placeholder until qrload lands: the methods the capture code calls in
// that slice, with bodies that do nothing.
#include "main.h"

void TFrmMain::StartCaptureRGB() { Capturing = false; }                  // placeholder until qrload lands
void TFrmMain::QRCodeCapture() {}                                        // placeholder until qrload lands
bool TFrmMain::TestQRCode(int, TRect, bool) { return false; }            // placeholder until qrload lands
