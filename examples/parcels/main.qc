/* The commands "parcel report" and "parcel plot". */
#include "commands.h"
#include "parcel.h"

#define PARCEL_COUNT 2

void report(Parcel *parcel);
nativeCode void plotter_lineTo(long x, long y);

static Parcel parcels[PARCEL_COUNT] = {
    {"Orchard", 4, {{0, 0}, {60, 0}, {60, 25}, {0, 25}}},
    {"Meadow", 3, {{60, 0}, {100, 0}, {60, 30}}},
};

cmdName void reportParcels(void) cmdNumber CMD_PARCEL_REPORT {
    long i;

    for (i = 0; i < PARCEL_COUNT; i++)
        report(&parcels[i]);
}

cmdName void plotParcels(void) cmdNumber CMD_PARCEL_PLOT {
    Parcel *parcel;
    long i;

    for (parcel = parcels; parcel < parcels + PARCEL_COUNT; parcel++)
        for (i = 0; i < parcel->cornerCount; i++)
            plotter_lineTo(parcel->corners[i].x, parcel->corners[i].y);
}
