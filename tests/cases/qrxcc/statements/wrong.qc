void wrong(long a) {
    break;
    switch (a) { continue; }
    case 1: default: ;
    switch (a) { case 2: case 1: case 2: default: default: case a: ; }
    goto 3;
    twice: twice: goto nowhere;
    a = ) 1 2 3;
    a++ a;
}
long valueless(void) { return; }
long unnamed(long, double b, char *) { return 0; }
cmdName long variable;
bare;
long once = 1, once = 2;
long junk 1 2 3;
cmdName void command(void) cmdNumber one { }
