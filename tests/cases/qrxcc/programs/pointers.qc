long a = 1, b = 2, *pa = &a, **ppa = &pa, ***pppa = &ppa;
char *names[] = {"zero", "one", "two"}, **second = names + 1;

long add(long x, long y) { return x + y; }
long sub(long x, long y) { return x - y; }
char low(long x) { return x; }
short half(long x) { return x; }
long (*both[])(long, long) = {add, sub};
long (*pick(long i))(long, long) { return i ? sub : add; }
struct { char (*low)(long); short (*half)(long); } cuts = {low, half};

main() {
    char **name = names;
    long (**next)(long, long) = both;
    ***pppa += 5; **pppa = &b; ++**ppa; (***pppa)++;
    printf("%d %d\n", a, b);
    ++*++name;
    printf("%s %s %d\n", *second, second[-1] + 2, &names[2] - name);
    a = (*next++)(4, 3);
    printf("%d %d %d %d\n", a, (*next)(4, 3), pick(1)(7, 8), (b ? add : sub)(2.9, 3));
    printf("%d %d\n", cuts.low(511), (&cuts)->half(0x18000));
    return 0;
}
