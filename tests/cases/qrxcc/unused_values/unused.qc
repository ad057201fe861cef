long g, row[8], *p; struct twelve { long a, b, c; } s, t; double d;
void unused(void) {
    g++; (*p)--; row[1]++;
    g; d; row; "text";
    g ? s : t;
    -g++;
    g++ + (d = 1), (void)g--;
}
