/* Ties two resource types to C types: eight characters and a long. */
typedef char Text[8];
resourceclass Text 'Text';
typedef long Number;
resourceclass Number 'Numb';
