char odd = 1;
void tables(long a) {
    switch (a) { case 3: a++; case 1: break; default: a--; case 6: ; }
    switch (a) { case 1000: a++; case -1: ; }
    switch (a) ;
}
