typedef struct { long wordsPerEntry; struct { long words[]; char text[]; } entries[]; } Strings;
resourceclass Strings 'str#';

Strings 1 = { 1, { { {7}, "plain" }, { {-8}, "a\tb\351" } } };
