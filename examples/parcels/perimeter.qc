#include "parcel.h"

double root(double square);

static double distance(Corner *from, Corner *to) {
    double dx = to->x - from->x;
    double dy = to->y - from->y;
    return root(dx * dx + dy * dy);
}

double parcel_perimeter(Parcel *parcel) {
    double sum = 0;
    long i;

    for (i = 0; i < parcel->cornerCount; i++)
        sum += distance(&parcel->corners[i], &parcel->corners[(i + 1) % parcel->cornerCount]);
    return sum;
}
