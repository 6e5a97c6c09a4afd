#pragma once
#include "main.h"
