typedef double (*Native)(double, long);
#pragma pointerToNative Native
nativeCode double scale(double, long);
char c(void) { return 1; }
unsigned char uc(void) { return c(); }
short s(void) { return uc(); }
unsigned short us(void) { return s(); }
double d(a, b, c) double b; { return us(); }
void calls(long (*plain)(), Native native) {
    plain(1, 2.5, "x"); (*plain)(); unknown(calls);
    native(scale(1, 2), 3);
    sprintf(0, "", 1.0); qrxSystem_callNeutralFunction(1, 2.0); free(malloc(1)); sin(1);
    unknown(sin);
}
long many(a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p) double o, p; {
    return many(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, o, p);
}
