struct big { long a, b; } big, make(void);
nativeCode long native();
struct big give(void) { return big; }
void wrong(long x) {
    make();
    native(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    native(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    x = free(0);
#define FOUR 1.0, 1.0, 1.0, 1.0
#define SIXTEEN FOUR, FOUR, FOUR, FOUR
#define MANY SIXTEEN, SIXTEEN, SIXTEEN, SIXTEEN, SIXTEEN, SIXTEEN, SIXTEEN, FOUR, FOUR, FOUR, 1.0, 1.0, 1.0, 1
    any(MANY);
    any(MANY, 1);
}
