#include "types.h"

Text 1 = "a1";
#pragma alias "x"
Text 2 = "a2x";
#pragma alias "y"
Text 2 = "a2y";
