/* Declares a linked word list whose 4-bit count wraps from 15 to 0. */
struct node { struct node *next; char *word; unsigned count : 4; };
extern long nodes;
long compare(char *, char *);
void insert(struct node **, char *, long (*)(char *, char *));
