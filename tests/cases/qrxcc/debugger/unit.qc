struct later *early;
struct node { struct leaf { unsigned a : 3, b : 4; } leaf; struct node *next; char name[5]; } root;
struct later { double d; };
struct never *opaque; extern long elsewhere; nativeCode long native;
long f(long count, char *text) {
    static short calls;
    long total = qrxErrno;
    { count++; }
    {
        double inner;
        ;
        total
            = 2;
    }
#include "statement.h"
    return total;
}
