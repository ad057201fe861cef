struct fields { unsigned short low : 8, high : 8; short behind; unsigned long few : 8, many : 24; } fields;
union { struct fields *close; struct fields far *distant; } pointer;
main() {
    pointer.close = &fields;
    fields.high = 3; fields.behind = 77; fields.many = 0xFFFFFF;
    pointer.distant->high++; pointer.distant->many += 2;
    printf("%d %d %d\n", fields.high, fields.behind, fields.many);
    return 0;
}
