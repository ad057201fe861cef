typedef struct { long values[]; } Numbers;
resourceclass Numbers 0x10;

Numbers 1 = { { 1, 2 } };
