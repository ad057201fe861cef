/* Describes the application's types to the host. */
#include "parcel.h"

/* So that it can convert a stored parcel to another platform's layout. */
createDataDef(parcel, 'Prcl');

/* So that its expressions can name a parcel's members. */
publishStructures(parcel);
