void loops(long a) {
    while (a) { if (a) continue; else break; }
    do { if (a) continue; break; } while (a);
    for (a = 1; a; a++) { continue; break; }
    for (;;) return;
}
void jumps(long a) {
back:
    goto ahead; goto ahead;
ahead: also:
    goto back;
}
void blocks(void) {
    long outer = 1;
    { long first[10]; first[0] = outer; }
    { long second[9], last = 2; }
}
