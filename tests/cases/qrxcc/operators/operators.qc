void bytes(long x, long *p) {
    x = x + 5; x = x + -5; x = x - 126; x = x - -3;
    x = x * 0; x = x + 127; x = 5 + x;
    p = p + 2; x = p - p;
}
long words(long a, long b) {
    return (a * b / a % b & a | b ^ a) << a >> b;
}
long signedTests(long a, long b) {
    return (a > b) + (a >= b) + (a < b) + (a <= b) + (a == b) + (a != b);
}
unsigned unsignedWords(unsigned a, unsigned b) {
    return (a / b % a + 1) << a >> b > a >= b < a <= b;
}
long doubles(double a, double b) {
    a = -a + b - a * b / a;
    return (a > b) + (a >= b) + (a < b) + (a <= b) + (a == b) + (a != b);
}
void others(long x, double d, unsigned u, char c) {
    x = -x; x = ~x; x = !x;
    d = u; d = c; c = d;
    x = x++; x--; x = (x--, 3); x = c--;
    d = d = x ? 1 : d;
}
