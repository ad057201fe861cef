char c; unsigned char uc; short s; unsigned short us; long l; double d; long row[2];
struct pair { long a, b; } pair, other; struct three { char a, b, c; } three;
nativeCode short native;
void globals(void) {
    c = uc; uc = c;
    s = us; us = s;
    l = l; d = d;
    l = (long)row; l = (long)&s;
    other = pair; three = three = three;
    native = native;
    qrxErrno = qrxCommandNumber; l = (long)&qrxErrno; c = *exactColorMap;
}
void frames(char pc, double pd, unsigned short pus) {
    unsigned char uc; short s; char gap[116]; long near128; char far132;
    pc = uc; uc = pc;
    s = pus; pus = s;
    pd = pd;
    gap[0] = far132; near128 = (long)&near128;
}
void pointers(char *pc, unsigned short *pus, double *pd, struct pair *pp) {
    *pc = *pus; *pus = *pc; *pd = *pd; *pp = *pp;
}
void farPointers(char far *pc, short far *ps, long far *pl, double far *pd, struct three far *pt) {
    *pc = 1; *ps = 2; *pl = 3; *pd = 4; *pt = three;
}
