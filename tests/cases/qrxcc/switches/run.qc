long classify(long a, char b) {
    switch (a) {
    case -2147483647 - 1: return 1;
    case 2147483647: return 2;
    case 0:
        switch (b) {
        case -1: return 3;
        case 1: break;
        default: return 4;
        }
        return 5;
    }
    return 6;
}
main() {
    long i;
    printf("%d %d %d", classify(0x80000000, 0), classify(0x7FFFFFFF, 0), classify(0, 255));
    printf(" %d %d %d\n", classify(0, 0), classify(0, 1), classify(1, 0));
    for (i = 0; i < 5; i++) {
        switch (i) {
        case 1: continue;
        case 2: printf("two ");
        default: printf("other "); break;
        case 4: printf("four ");
        }
        printf("%d\n", i);
    }
    return 0;
}
