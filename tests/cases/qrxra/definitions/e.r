typedef struct { long a; long b; long c; } Pont;
resourceclass Pont 'Pont';
Pont 7 = { 7, 70, 700 };
