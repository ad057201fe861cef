double sin(double);
char *malloc();
double (*sine)() = cos;
main() {
    char *text = malloc(16.9);
    long *error = &qrxErrno;
    sprintf(text, "%.2f", sin(fc_pi / 2) + sine(0.0));
    memcpy(extendedCommandString, text, 5);
    qrxErrno = atoi(text);
    printf("%s %d %d\n", extendedCommandString, *error, sizeof extendedCommandString);
    free(text);
    return 0;
}
