typedef struct { short s; long l; } Pont;
resourceclass Pont 'Pont';
Pont 9 = { 9, 90 };
