struct odd { char a[3]; } odds[3], oneOdd;
struct pair { long a, b; } pair, otherPair;
struct cells { char c; unsigned char uc; short s; unsigned short us; long l; double d; };
struct { long first; struct cells close; char gap[300]; struct cells distant; } both;

struct odd from(char x) { struct odd made; made.a[0] = x; made.a[1] = x + 1; made.a[2] = x + 2; return made; }

main() {
    char gap[200];
    char c = -1; unsigned char uc = 254; short s = -3; unsigned short us = 65532; long l = -5; double d = 0.5;
    struct cells all; struct pair copy;
    all.c = c; all.uc = uc; all.s = s; all.us = us; all.l = l; all.d = d;
    both.close = both.distant = all;
    printf("%d %d %d %d %d %g\n", both.close.c, both.close.uc, both.close.s, both.close.us, both.close.l, both.close.d);
    printf("%d %d %d ", both.distant.c, both.distant.uc, both.distant.s);
    printf("%d %d %g\n", both.distant.us, both.distant.l, both.distant.d);

    odds[1] = oneOdd = from(5); odds[0] = from(1); odds[2] = l ? odds[0] : oneOdd;
    printf("%d %d %d %d\n", odds[0].a[2], odds[1].a[0], odds[1].a[2], odds[2].a[1]);
    pair.a = 1; pair.b = 0x7ff00000;
    copy = otherPair = pair;
    printf("%x %x\n", copy.a, copy.b);
    return 0;
}
