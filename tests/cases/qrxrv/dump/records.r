typedef struct { short small; long large; char text[14]; } Record;
resourceclass Record 'Recs';

Record 5 = { 1, 2, "hello" };
#pragma alias "one"
Record 'MAIN' = { 3, 4, "first" };
#pragma alias "two"
Record 'MAIN' = { 5, 6, "second" };
