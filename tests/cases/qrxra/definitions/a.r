typedef struct { short s; long l; } Pont;
resourceclass Pont 'Pont';
Pont 1 = { 1, 10 };
Pont 3 = { 3, 30 };
Pont 5 = { 5, 50 };
