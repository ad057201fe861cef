void integers(long a, unsigned u) {
    if (a < 1) ; if (a <= 1) ; if (a > 1) ; if (a >= 1) ; if (a == 1) ; if (a != 1) ;
    if (u < 1) ; if (u <= 1) ; if (u > 1) ; if (u >= 1) ;
    do ; while (a < 1);
}
void others(char *p, double d, long a) {
    if (p) ; if (!p) ; if (!!a) ;
    if (d) ; if (!d) ;
    if (0 == p) ; if (d < 1) ;
    while (1) ;
}
void logical(long a, long b, long c) {
    if (a && b || c) ;
    if (a && (b || !c)) ;
    if (!(a && b)) ;
    a = b || c;
    a && b++; a || b++;
}
