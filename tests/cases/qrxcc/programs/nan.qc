main() {
    double zero = 0, nan = zero / zero;
    printf("%d %d %d %d %d %d\n", nan < 1, nan > 1, nan <= 1, nan >= 1, nan == nan, nan != nan);
    printf("%d %d %d %d\n", !nan, !!nan, nan && 1, nan < 1 || nan >= 1);
    if (nan < 1) printf("less\n"); else if (nan >= 1) printf("not less\n"); else if (nan) printf("neither\n");
    return 0;
}
