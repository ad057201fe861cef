/*
 * The Cexpr tables that qrxtg writes for publishStructures and publishUnions: a description of structures by which
 * the host evaluates expressions over them.
 *
 * Names, types and member lists are each numbered from 0. The number is the resource's id, and it is how the tables
 * refer to one another.
 */
#ifndef QRX_CEXPRRSC_H
#define QRX_CEXPRRSC_H

/* The spelling of a tag or of a member's name. */
typedef struct __cexprname__ {
    char text[];
} CexprName;

/* The structures and unions that have a tag. There is one such resource, with the id 1. */
typedef struct __cexprnamedstructures__ {
    struct __cexprnamedstructure__ {
        unsigned long type;
        unsigned long name;
        unsigned long nameHash;
    } structures[];
} CexprNamedStructures;

typedef struct __cexprtype__ {
    long          code;      /* 1 char, 2 short, 4 long, 6 double; 7, 8, 9 unsigned char, short, long; 14 far pointer;
                                15 pointer or array; 17 void; 18 struct; 19 union; 44 function */
    long          size;
    long          reference; /* the type pointed to or of an element; a structure's member list, -1 if it has none */
    unsigned long name;      /* of the tag; 0xFFFF if there is none */
    long          count;     /* an array's length, else 0 */
} CexprType;

/*
 * A member's type is a type number or, with bit 31 set, the type itself with its code in the low byte:
 *     0xC0000000 + (length << 8) + code               an array of a basic type, or with length 0 a pointer to one
 *     0x80000000 + (shift << 16) + (width << 8) + code   a bit field in a 16-bit (code 20) or 32-bit (code 21) unit
 */
typedef struct __cexprmemberlist__ {
    struct __cexprmember__ {
        unsigned long type;
        long          offset;
        unsigned long name; /* bit 31: another member has the same hash; all ones: the member has no name */
        unsigned long nameHash;
    } members[];
} CexprMemberList;

resourceclass CexprName            'CxNm';
resourceclass CexprNamedStructures 'CxNS';
resourceclass CexprType            'CxTy';
resourceclass CexprMemberList      'CxML';

#endif
