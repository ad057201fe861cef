/* Declares two command tables whose records end in a word of open length. UNEVEN cuts the bit
   fields from 32 bits to 17. */
typedef struct __cmdentry__ {
    unsigned long value;
#ifdef UNEVEN
    unsigned      subtable : 8, commandClass : 8, required : 1;
#else
    unsigned      subtable : 8, commandClass : 8, required : 16;
#endif
    char          word[];
} Table[];

typedef struct __extcommandentry__ {
    unsigned long value;
    long          subtable;
    unsigned long flags; /* the class, and 0x100 for "required" */
    char          word[];
} WideTable[];

resourceclass Table 'Cmds', WideTable 'CmdX';
