#include "tables.h"

WideTable 300 = {{1, 0, 0, "in"}, {2, 0, 29, "out"}};
WideTable 299 = {{9, 300, 0x102, "zoom"}};

Table 1 = {{1, 2, 1, 1, "Place"}, {2, 0, 0, 0, "quit"}, {3, 0, 28, 0, "a_word_that_runs_well_past_the_column"}};
Table 2 = {{2, 3, 0, 0, "line"}, {3, 0, 27, 0, "arc"}};
Table 3 = {{4, 4, 0, 0, "x"}};
Table 4 = {{5, LAST, 0, 0, "y"}, {7, 0, 0, 0, "w"}};
Table 5 = {{6, BEYOND, 0, 0, "z"}};
Table 6 = {{1, 0, 0, 0, "unreached"}};
