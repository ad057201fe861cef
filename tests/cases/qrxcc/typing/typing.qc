long grid[2][3] = { 1, 2, 3, 4, 5, 6 };
long steps[3] = { 10, 20, 30 };
struct { unsigned low : 3, high : 5, whole : 32; } bits;
long calls;

long whole(double);
long whole();
long whole(double x) { return x; }
long apply(long function(double), long x) { return function(x); }
long counted() { return calls++; }

void rows(long r[][3])
{
    printf("rows %d %d %d\n", r[0][1], r[1][2], (*(r + 1))[1]);
}

main()
{
    long five = 5, zero = 0, minus = -1, before, *p = steps;
    unsigned char one = 1, large = 200;
    double half = 0.5, negative = -3.5;

    rows(grid);
    printf("prototypes %d %d %d %d %d\n", whole(3), (whole)(4), (five ? whole : whole)(5), (*whole)(6), apply(whole, 7));
    printf("truth %d %d %d %d %d\n", !!five, !!zero, !!half, !half, !!!zero);

    bits.whole = minus;
    printf("promotion %d %d %d %d\n", -one, ~one + 1, bits.whole > 0, bits.low - 1 > 0);
    printf("dropped %d %d %d\n", minus * 1U > 0, minus + 0U < 0, (large + 0) + 100);

    steps[counted()] += 1;
    printf("once %d ", calls);
    calls = 0;
    before = steps[counted()]++;
    printf("%d %d %d\n", before, steps[0], ++calls);

    before = bits.low = 15;
    printf("fields %d ", before);
    printf("%d ", ++bits.low);
    bits.low++;
    printf("%d ", bits.low);
    bits.high = bits.low;
    printf("%d ", bits.high <<= 2);
    printf("%d\n", (bits.low = bits.high) + 2);

    printf("pointers %d %d %d\n", (steps + 3) - p, 1[p], (five ? (void *)0 : p) + 2 - (long *)0);
    printf("signs %d %d\n", (unsigned long)(long)negative, (unsigned char)(char)minus);
    return 0;
}
