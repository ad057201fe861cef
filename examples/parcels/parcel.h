/* A piece of land, given by its corners in order. Lengths are in metres. */

#define MAX_CORNERS 6

typedef struct corner {
    long x;
    long y;
} Corner;

typedef struct parcel {
    char   name[12];
    short  cornerCount;
    Corner corners[MAX_CORNERS];
} Parcel;
