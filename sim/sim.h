// The built-in simulated device: head, dial gauge and camera.
#pragma once
