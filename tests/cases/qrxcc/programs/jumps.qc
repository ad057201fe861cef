long intoLoop(long n) {
    long sum = 0, rounds = (n + 2) / 3;
    switch (n % 3) {
    case 0: do { sum += 100;
    case 2:      sum += 10;
    case 1:      sum += 1; } while (--rounds > 0);
    }
    return sum;
}
long intoBlock(long n) {
    long sum = 0;
    goto inside;
again:
    sum += n;
    { long step; inside: step = 10; sum += step; if (--n > 0) goto again; }
    for (;;) {
        switch (n++) { case 0: continue; case 1: break; case 2: goto out; }
        sum += 100;
    }
out:
    return sum;
}
main() {
    printf("%d %d %d %d\n", intoLoop(3), intoLoop(4), intoLoop(5), intoBlock(3));
    return 0;
}
