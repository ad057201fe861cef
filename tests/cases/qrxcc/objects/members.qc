struct inner { short a, b; };
struct outer { long first; struct inner in; char gap[292]; double mid; char text[70000]; long last; } *p;
struct bits { unsigned low : 3, high : 5; unsigned short half : 4; } bits, far *fp;
long l; double d; struct inner in;
void members(void) {
    struct inner local;
    l = p->first; l = p->in.b; d = p->mid; l = p->last;
    in = p->in; l = (long)p->text;
    p->in.b = 1; p->mid = d;
    l = local.b; local.b = 1; l = in.b;
}
void fields(void) {
    l = bits.high;
    bits.high = l;
    bits.half = 9;
    fp->high += 0;
}
