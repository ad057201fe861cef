/* The words of the application's commands, and its messages. */

typedef struct __cmdentry__ {
    unsigned long number;
    unsigned long subtable : 8;
    unsigned long class    : 8;
    unsigned long options  : 16;
    char          word[];
} CommandTable[];

typedef struct {
    char text[];
} Message;

resourceclass CommandTable 'Cmds', Message 'Mesg';

#define NONE       0
#define INHERIT    0
#define PLOT       9
#define MEASURE    11
#define NEEDS_MORE 1

CommandTable 1 = {
    {1, 2, MEASURE, NEEDS_MORE, "parcel"},
};

CommandTable 2 = {
    {1, NONE, INHERIT, NONE, "report"},
    {2, NONE, PLOT,    NONE, "plot"},
};

Message 1 = {"Select a parcel"};
Message 2 = {"The plotter does not answer"};
