char c = -1, cs[2]; unsigned char uc = 200; short s; unsigned short us; long l = 0x12348081;
struct { unsigned three : 3; unsigned short nine : 9; } bits;
char minusOne(void) { return 255; }
main() {
    printf("%d %d %d %d\n", (unsigned char)c, (unsigned short)c, (char)uc, (unsigned char)minusOne());
    printf("%d %d %d %d\n", (char)l, (unsigned char)l, (short)l, (unsigned short)l);
    printf("%d %d %d %d\n", cs[0] = l, us = c, s = 40000 + uc, (unsigned char)(cs[1] = 511));
    printf("%d %d %d %d\n", uc += 100, ++cs[1], bits.three = 13, bits.nine = c);
    printf("%g %d %d\n", (double)(char)l, (char)(l & 0x80), (unsigned char)(l >> 8) >> 4);
    if ((char)(l << 8)) printf("not zero\n");
    switch ((unsigned char)c) case 255: printf("255\n");
    return 0;
}
