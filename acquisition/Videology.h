// The measuring camera's vendor control interface: its identifiers, and the
// flag that tells the program whether a camera setting is being sent.
#pragma once
#include "Utils.h"

// The device name part that marks the measuring camera.
inline constexpr const char *VideologyCameraName = "Videology USB-C";

// {926DDB17-3C8E-476C-9068-EB4555A99231}: queried, never called.
inline constexpr TGUID IID_VideologyCOM{0x926DDB17, 0x3C8E, 0x476C, {0x90, 0x68, 0xEB, 0x45, 0x55, 0xA9, 0x92, 0x31}};
// {926DDB19-3C8E-476C-9068-EB4555A99231}: gain, mirror, flip, shutter, reset.
inline constexpr TGUID IID_VideologyCMOS{0x926DDB19, 0x3C8E, 0x476C, {0x90, 0x68, 0xEB, 0x45, 0x55, 0xA9, 0x92, 0x31}};

// False while a camera setting is being sent; the main window's close waits for True.
extern bool CameraIdle;
