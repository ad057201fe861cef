#!/usr/bin/env python3
"""Writes seeds for the fuzz target `source`: small programs that apply any operator to operands of any type.

usage: mix_types.py FOLDER [COUNT]

Changing bytes seldom leaves a source well formed, so without these the fuzzer hardly gets to the rules of typing.
"""
import pathlib
import random
import sys

TYPEDEFS = ("typedef struct { unsigned a:3; long b; char c[2]; double d; unsigned short w:16; } S;"
            "typedef struct { long b; } K; typedef char far *F;\n")
TYPES = ["long", "unsigned", "char", "unsigned char", "double", "void", "long *", "void *", "S", "S *", "K", "F",
         "long [2]", "long (*)[3]", "long ()", "long (*)()", "struct I", "struct I *"]

# The operands, and what each needs declared.
OPERANDS = {
    "l": "long l;", "c": "char c;", "u": "unsigned short u;", "d": "double d;", "o": "void o;",
    "p": "long *p;", "r": "F r;", "v": "void *v;", "a": "long a[3];", "m": "char m[2][3];", "e": "extern long e[];",
    "s": "S s;", "s.a": "S s;", "s.c": "S s;", "t": "S *t;", "t->w": "S *t;", "t->d": "S *t;", "j->a": "S far *j;",
    "q": "K q;", "w": "union { long a; double b; } w;", "i": "extern struct I i;",
    "f": "long f(long, char *);", "g": "void g();", "k": "K k();", "h": "double (*h)(double, ...);",
    "n": "nativeCode long n();", "b": "nativeCode long b;",
    **dict.fromkeys(["x", "y", "printf", "malloc", "0", "1", "32", "0xffffffff", "2.5", '"s"', "'a'"], ""),
}

# Each "$" stands for an expression.
EXPRESSIONS = ([f"$ {operator} $" for operator in "+ - * / % << & < == && || , = = += <<=".split()] +
               [f"{operator} $" for operator in "- ! ~ * * & & ++ sizeof".split()] +
               ["$++", "$ ? $ : $", "$[$]", "$()", "$($)", "$($, $)", "$.b", "$->a"] + ["(TYPE)$"] * 3)
STATEMENTS = ["$;", "return $;", "if ($) y++;", "while ($) break;", "switch ($) { case 1: ; }", 'printf("", $);',
              "{ static long *z = $; }", "{ double z = $; }"]


def fill(form, depth, declarations):
    first, *rest = form.replace("TYPE", random.choice(TYPES)).split("$")
    return first + "".join(expression(random.randrange(depth), declarations) + text for text in rest)


def expression(depth, declarations):
    if depth > 0:
        return f"({fill(random.choice(EXPRESSIONS), depth, declarations)})"
    operand = random.choice(list(OPERANDS))
    declarations.add(OPERANDS[operand])
    return operand


def program():
    declarations = set()
    statement = fill(random.choice(STATEMENTS), 5, declarations)
    return f"{TYPEDEFS}{''.join(sorted(declarations))}\nmain(x) {{ long y; {statement} return 0; }}\n"


if __name__ == "__main__":
    random.seed(0)
    for number in range(int(sys.argv[2]) if len(sys.argv) > 2 else 2000):
        (pathlib.Path(sys.argv[1]) / f"mixed-{number}.qc").write_text(program())
