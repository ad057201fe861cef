void constants(long l, double d, char *p, char c, unsigned char uc, short s, unsigned short us) {
    l = 0; l = 126; l = 127; l = -126; l = -127; l = 'a';
    c = -128; uc = 5; uc = 200;
    s = 200; s = -126; us = 5; us = 65535;
    d = 0; d = -2.5;
    p = 0; p = (char *)4096; p = "a\tb\0c";
}
