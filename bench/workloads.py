"""Writes the inputs of the benchmark. Names differ only in their digits, which is the hardest case for a hash."""

FUNCTION = """\
int table_{n}[8] = {{1, 2, 3, 5, 8, 13, 21, {n}}};

int function_{n}(int count, struct point *where)
{{
    int sum = {n};
    int i;
    for (i = 0; i < count; i++) {{
        if (table_{n}[i & 7] > where->x && i != LIMIT)
            sum += table_{n}[i & 7] * where->y - (sum >> 3);
        else
            sum ^= function_{previous}(i - 1, where);
    }}
    switch (sum % 3) {{
    case 0: where->x = sum; break;
    case 1: where->y = -sum; break;
    default: where->weight = where->weight * 0.5 + sum;
    }}
    return sum < 0 ? -sum : sum;
}}

"""


def source(functions):
    """Twenty lines a function, in what C and QRX share."""
    head = "#define LIMIT 100\nstruct point { int x; int y; double weight; };\n"
    return head + "".join(FUNCTION.format(n=n, previous=max(n - 1, 0)) for n in range(functions))


def small_source():
    return """\
int total;

int main(void)
{
    int i;
    for (i = 0; i < 10; i++)
        total += i * i;
    return total;
}

"""


def module(number, modules):
    """A hundred functions and a hundred variables. Each function uses one of each of the next module."""
    other = (number + 1) % modules
    text = "".join(
        f"extern int value_{other}_{n};\n"
        f"int function_{other}_{n}(int);\n"
        f"int value_{number}_{n} = {n};\n"
        f"int function_{number}_{n}(int x) {{ return x ? function_{other}_{n}(x - 1) : value_{other}_{n}; }}\n"
        for n in range(100)
    )
    return text + ("int main(void) { return function_0_0(3); }\n" if number == 0 else "")


def resource_source(resources):
    head = "typedef struct { long number; short kind; char text[]; } Item;\nresourceclass Item 'Item';\n"
    return head + "".join(f'Item {n} = {{{n}, {n % 7}, "Resource number {n}"}};\n' for n in range(1, resources + 1))


def peer_resource_source(resources):
    """The same bytes for llvm-rc, whose ids have 16 bits."""

    def line(n):
        text = f"Resource number {n}"
        return f'{n} RCDATA {{{n}L, {n % 7}, 0, {len(text) + 1}L, "{text}\\0"}}\n'

    return "".join(line(n) for n in range(1, resources + 1))
