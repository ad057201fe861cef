#include "parcel.h"

double parcel_area(Parcel *parcel);
double parcel_perimeter(Parcel *parcel);

void report(Parcel *parcel) {
    printf("%-8s %7.1f square metres, %5.1f metres of fence\n", parcel->name, parcel_area(parcel),
           parcel_perimeter(parcel));
}
