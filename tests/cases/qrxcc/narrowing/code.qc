void take(char);
void seen(long x, char c, unsigned short us) {
    x = (char)x; x = (unsigned short)x;
    x = (unsigned char)c; x = (short)us;
    x = c = x;
}
char unseen(long x, char c, char *p) {
    c = x; c = (short)x + 1; take(x);
    x = (short)c; x = (unsigned char)*p; x = (unsigned char)x & 15;
    x = (char)(x & 127); x = (char)(x < 1); x = (char)(x >> 24); x = (char)(x % 10 + '0');
    return x;
}
