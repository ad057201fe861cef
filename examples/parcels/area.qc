#include "parcel.h"

/* In square metres, whichever way round the corners go. */
double parcel_area(Parcel *parcel) {
    Corner *from = &parcel->corners[parcel->cornerCount - 1];
    double twice = 0;
    long i;

    for (i = 0; i < parcel->cornerCount; i++) {
        Corner *to = &parcel->corners[i];
        twice += (double)from->x * to->y - (double)to->x * from->y;
        from = to;
    }
    return (twice < 0 ? -twice : twice) / 2;
}
