// Placeholder bodies; the profile module is written in full by the platform layer work.
#include "Profile.h"
