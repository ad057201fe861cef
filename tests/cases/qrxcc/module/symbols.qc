char c; long a, b;
extern long unused, wanted; long neverCalled(); nativeCode long native, nativeFunction();
char one = 1; double aligned = 1;
char *first = "a\0b", *second = "a\0c", *again = "a\0b";
static long row[3], *cells[] = {row, row + 2};
static long helper(void) { static short kept = 2, zero; return wanted + native + nativeFunction() + called(); }
cmdName void both(void) cmdNumber 0x10, 32 { }
void numbered(void) cmdNumber 5 { }
