long plain(long a) { return a; }
long labelled(long a) { if (a) goto end; a++; end: return a; }
void nothing(void) { }
long empty(void) { }
long branches(long a) { if (a) return 1; else return 2; }
long loop(long a) { while (a) return 1; }
#pragma noReturnStatement ignore
long ignored(void) { }
#pragma noReturnStatement error
long refused(void) { }
