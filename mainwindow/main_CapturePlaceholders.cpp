// placeholder until live and qrload land: the methods the capture
// code calls in those slices, with bodies that do nothing.
#include "main.h"

bool TFrmMain::WaitForImage(unsigned, int) { return false; }             // placeholder until live lands
void TFrmMain::StartCaptureRGB() { Capturing = false; }                  // placeholder until qrload lands
void TFrmMain::QRCodeCapture() {}                                        // placeholder until qrload lands
bool TFrmMain::TestQRCode(int, TRect, bool) { return false; }            // placeholder until qrload lands
