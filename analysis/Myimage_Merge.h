#pragma once
#include "Graphics.h"
