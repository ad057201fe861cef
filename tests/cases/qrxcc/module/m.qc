#pragma resourceID 0x1234
#pragma Version 1:2:0x304
long n, *p = &n;
cmdName main(long a) cmdNumber 7 {
    long b;
    while (a) n = n + 1;
    return 0;
}
