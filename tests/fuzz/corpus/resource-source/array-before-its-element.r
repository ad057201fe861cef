typedef struct later Two[2]; struct later {char s[];}; typedef struct {Two two; double d;} T; resourceclass T 1; T 1 = {{{""}, {"abcd"}}, 4.0};
