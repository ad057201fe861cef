#include "list.h"
typedef long (*Binary)(long, long);
#pragma pointerToNative Binary
nativeCode long nativeAdd(long, long), nativeCounter;
nativeCode double scaled(double, long);

static char *words[] = {"pear", "fig", "apple", "fig"};
static long (*order)(char *, char *) = compare;
static long *counter = &nativeCounter;
static Binary add = nativeAdd;

static long ackermann(m, n) {
    return m == 0 ? n + 1 : ackermann(m - 1, n == 0 ? 1 : ackermann(m, n - 1));
}

main() {
    struct node *list = 0;
    long i;
    for (i = 0; i < sizeof words / sizeof *words; i++) insert(&list, words[i], order);
    for (; list; list = list->next) printf("%s x%d\n", list->word, list->count);
    printf("%d nodes, ackermann %d\n", nodes, ackermann(2, 3));
    ++*counter;
    printf("native %d %g\n", add(nativeAdd(1, 2), nativeCounter), scaled(1.25, 3));
    return 3;
}

cmdName void count(void) cmdNumber 0x100 {
    static long calls;
    printf("call %d\n", ++calls);
}
