#include "types.h"

Text 1 = "b1";
Text 2 = "b2";
Number 5 = 0x3562;
