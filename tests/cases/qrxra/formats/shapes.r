typedef struct { char tag; double values[]; unsigned short low : 3, high : 13; } Shape;
resourceclass Shape 'Shap';
typedef struct { short only; } Unused;
resourceclass Unused 'Idle';
typedef long Application;
resourceclass Application 'QrxI';

#pragma alias "named"
Shape 1 = { 'a', { 1.0, -2.5 }, 5, 1 };
Application 'MAIN' = 0x01020304;
