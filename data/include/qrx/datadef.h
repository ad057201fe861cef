/*
 * Data definitions as resource source: what qrxtg writes for createDataDef and qrxrc prints with -zs.
 *
 * A data definition lists the parts of a record, so that resources can be converted between data formats. It is a
 * resource of the class 'dDef' whose id is the class that it describes, and it is little-endian in every format:
 *
 *     #pragma pushDataProps
 *     #pragma packedLittleEndianData
 *     DataDefBlock 'Pont' = { ... };
 *     #pragma popDataProps
 */
#ifndef QRX_DATADEF_H
#define QRX_DATADEF_H

/* Kinds of item. */
#define DTYPE_CHAR      1
#define DTYPE_SHORT     2
#define DTYPE_LONG      3
#define DTYPE_DOUBLE    4
#define DTYPE_ARRAY     5
#define DTYPE_VOID      6
#define DTYPE_STRUCT    7
#define DTYPE_ENDSTRUCT 8

/* Encodings of a short, a long and a double: little-, middle- or big-endian, or VAX D. */
#define ATTR_S_LE 0
#define ATTR_S_BE 1
#define ATTR_L_LE 0
#define ATTR_L_ME 1
#define ATTR_L_BE 2
#define ATTR_D_LE 0
#define ATTR_D_BE 1
#define ATTR_D_VD 2

/* Flags of a scalar. */
#define ARRAYMEM      1             /* it lies inside an array */
#define FIRSTMEM      2             /* it opens a structure ... */
#define S_ALIGN(kind) ((kind) << 2) /* ... which is aligned like this kind */

/* The members have no typedef names, which would fix their byte order here instead of at the pragma above. */
typedef struct __datadefentry__ {
    unsigned long kind;
    unsigned long alignment; /* in the file; 0 for an array */
    unsigned long attribute; /* a scalar's encoding; an array's length, 0 if the item before it holds that */
    unsigned long flags;     /* a scalar's flags; an array's items per element; a structure's widest kind */
} DataDefBlock[];

/* The size in bytes of the record that the definition with the same id describes. */
typedef unsigned long DataSize;

resourceclass DataDefBlock 'dDef';
resourceclass DataSize     'dSiz';

#endif
