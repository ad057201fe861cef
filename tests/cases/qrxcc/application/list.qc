#include "list.h"
long nodes;

long compare(char *a, char *b) {
    while (*a && *a == *b) a++, b++;
    return *a - *b;
}

void insert(struct node **link, char *word, long (*order)(char *, char *)) {
    struct node fresh;
    while (*link && order((*link)->word, word) < 0) link = &(*link)->next;
    if (!*link || order((*link)->word, word)) {
        fresh.next = *link, fresh.word = word, fresh.count = 0;
        *link = malloc(sizeof fresh);
        **link = fresh;
        nodes++;
    }
    (*link)->count++;
}
