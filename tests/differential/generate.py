#!/usr/bin/env python3
"""Writes a random program that C and QRX both accept, and for which both define the same output.

usage: generate.py SEED
"""

import sys
from contextlib import contextmanager
from dataclasses import dataclass, field, replace
from random import Random

from expressions import FullExpression
from model import (ASSIGNED, CHAR, DOUBLE, INTEGERS, LONG, SCALARS, SHORT, TYPEDEFS, UCHAR, ULONG, USHORT, Array, Expr,
                   Function, Pointer, Record, Scalar, Variable, assignment, binary, cast, choice, declaration,
                   scalars_of)

PRELUDE = r"""void show(long line, long value) { printf("%d: %d\n", line, value); }
void showDouble(long line, double value) { printf("%d: %.17g\n", line, value == 0 ? 0.0 : value); }
double within(double x, double limit) { return x > limit ? limit : x < -limit ? -limit : x; }
double magnitude(double x, double limit) { return within(x < 0 ? -x : x, limit); }
union overlay { unsigned long word; char bytes[4]; unsigned short halves[2]; };
struct small { char low; unsigned char high; short rest; };"""

OVERLAY = Record("union overlay", (("word", ULONG), ("bytes", Array(CHAR, 4)), ("halves", Array(USHORT, 2))))
SMALL = Record("struct small", (("low", CHAR), ("high", UCHAR), ("rest", SHORT)))  # the largest that can be returned
MAX_LOCAL_SCALARS = 16  # every one of them takes a statement to initialise


@dataclass
class Scope:
    function: Function = None
    variables: list = field(default_factory=list)
    pointers: list = field(default_factory=list)
    functions: list = field(default_factory=list)
    macros: list = field(default_factory=list)  # the definitions of the whole program
    repeats: int = 1  # how often the enclosing loops run
    exits: tuple = ()  # the statements that may leave from here


def innermost(ctype):
    return innermost(ctype.element) if isinstance(ctype, Array) else ctype


class Program:
    def __init__(self, seed):
        self.random = Random(seed)
        self.lines = []
        self.indent = 0
        self.names = 0
        self.records = [SMALL]
        self.scope = Scope()

    def chance(self, probability):
        return self.random.random() < probability

    def name(self, stem):
        self.names += 1
        return f"{stem}{self.names}"

    def put(self, text):
        self.lines.append("    " * self.indent + text)

    def expression(self):
        return FullExpression(self.random, self.scope)

    def depth(self):
        return self.random.randint(1, 4)

    @contextmanager
    def braces(self, head="", tail="", **changes):
        outer = self.scope
        self.scope = replace(outer, **{"variables": list(outer.variables), "pointers": list(outer.pointers), **changes})
        self.put(f"{head} {{".lstrip())
        self.indent += 1
        yield
        self.indent -= 1
        self.put("}" + tail)
        self.scope = outer

    # Types and variables

    def object_type(self, depth=2):
        kind = self.random.randrange(10) if depth > 0 else 0
        if kind < 5:
            return self.random.choice(SCALARS)
        if kind < 8:
            return Array(self.object_type(depth - 1), self.random.choice([1, 2, 2, 4]))
        return self.random.choice(self.records)

    def bit_field(self):
        unit = self.random.choice([ULONG, USHORT])
        return replace(unit, width=self.random.choice([1, unit.bits, unit.bits - 1, self.random.randint(1, unit.bits)]))

    def define_record(self):
        count = self.random.randint(1, 6)
        types = [self.bit_field() if self.chance(0.5) else self.object_type(1) for _ in range(count)]
        gap = self.random.randint(120, 300) * self.chance(0.2)
        record = Record(self.name("struct s"), tuple((self.name("m"), ctype) for ctype in types), gap)
        with self.braces(record.name, ";"):
            if gap:
                self.put(f"char gap[{gap}];")
            for name, ctype in record.members:
                self.put(declaration(ctype, name) + ";")
        self.records.append(record)

    def initialiser(self, ctype):
        if isinstance(ctype, Scalar):
            constants = FullExpression(self.random, Scope(macros=self.scope.macros))
            if ctype.is_double and self.chance(0.7):
                return constants.double_constant().text
            for _ in range(10):
                value = constants.integer(self.random.randrange(3))
                if value.constant:  # QRX takes no char or short constant for a bit field
                    return (cast(LONG, value) if ctype.width else value).at(ASSIGNED)
            return "0"
        if isinstance(ctype, Array) and ctype.element in (CHAR, UCHAR) and self.chance(0.5):
            pieces = self.random.choices(["a", "Z", r"\n", r"\000", r"\377", r"\"", '" "q'], k=ctype.count)
            return '"' + "".join(pieces[:self.random.randint(0, ctype.count)]) + '"'
        parts = [ctype.element] * ctype.count if isinstance(ctype, Array) else [member for _, member in ctype.members]
        values = [self.initialiser(part) for part in parts[:self.random.randint(1, len(parts) + 3)]]
        gap = ['"gap"'] if isinstance(ctype, Record) and ctype.gap else []
        return "{" + ", ".join(gap + values) + "}"

    def define_static(self, storage):
        variable = Variable(self.name("g"), OVERLAY if self.chance(0.08) else self.object_type())
        initialised = variable.type != OVERLAY and self.chance(0.8)
        value = f" = {self.initialiser(variable.type)}" if initialised else ""
        self.put(f"{storage}{declaration(variable.type, variable.name)}{value};")
        self.scope.variables.append(variable)
        self.maybe_define_pointer(variable, storage)

    def maybe_define_pointer(self, array, storage):
        if not isinstance(array.type, Array) or self.chance(0.3):
            return
        pointer = Pointer(self.name("p"), array)
        rows = isinstance(pointer.target, Array)
        forms = ["{0}", "{0} + {1}"] + ["&{0}[{1}]"] * (not rows)
        value = self.random.choice(forms).format(array.name, self.random.randrange(array.type.count))
        declarator = f"(*{pointer.name})" if rows else f"*{pointer.name}"
        self.put(f"{storage}{declaration(pointer.target, declarator)} = {value};")
        self.scope.pointers.append(pointer)

    def define_locals(self, count):
        """Scalars are initialised in their declarations, all others by statements that follow the last of these."""
        aggregates = []
        for _ in range(count):
            variable = Variable(self.name("v"), self.object_type(self.random.randrange(3)))
            if self.scope.function.result is None and self.chance(0.1):
                self.define_static("static ")
            elif isinstance(variable.type, Scalar):
                value = self.expression().value_for(variable.type, 2).at(ASSIGNED)
                self.put(f"{declaration(variable.type, variable.name)} = {value};")
                self.scope.variables.append(variable)
            elif len(list(scalars_of(variable.type, ""))) <= MAX_LOCAL_SCALARS:
                self.put(declaration(variable.type, variable.name) + ";")
                aggregates.append(variable)
        for variable in aggregates:
            self.maybe_define_pointer(variable, "")
        for variable in aggregates:
            for path, ctype in scalars_of(variable.type, variable.name):
                self.put(assignment(Expr(path), "=", self.expression().value_for(ctype, 0)).text + ";")
        self.scope.variables += aggregates

    def show(self, path, ctype):
        self.put(f"{'showDouble' if ctype.is_double else 'show'}(__LINE__, {path});")

    def show_all(self, variables):
        for variable in variables:
            scalars = list(scalars_of(variable.type, variable.name))
            for path, ctype in self.random.sample(scalars, min(len(scalars), MAX_LOCAL_SCALARS)):
                self.show(path, ctype)

    # Statements

    def effect_statement(self, _):
        self.put(self.expression().effect(self.depth()).text + ";")

    def show_statement(self, _):
        if self.scope.function.result is not None:
            return self.effect_statement(0)
        expression = self.expression()
        ctype = DOUBLE if self.chance(0.15) else LONG
        value = expression.double(self.depth()) if ctype.is_double else expression.integer(self.depth())
        return self.show(value.at(ASSIGNED), ctype)

    def call_statement(self, _):
        """A procedure runs only after all its arguments are evaluated, so it may use what they change."""
        in_procedure = self.scope.function.result is None
        called = self.expression().call_of(lambda result: in_procedure or result is not None, 2)
        self.put(f"{called.text};" if called else ";")

    def pointer_statement(self, _):
        if not self.scope.pointers:
            return self.put(";")
        pointer = self.random.choice(self.scope.pointers)
        name, array, count = pointer.name, pointer.array.name, pointer.array.type.count
        if self.chance(0.5):
            index = self.expression().index(count, 2)
            return self.put(assignment(Expr(name), "=", binary(Expr(array), "+", index)).text + ";")
        if self.chance(0.5):
            step = self.random.choice([f"{name}++", f"++{name}", f"{name} += 1"])
            return self.put(f"if ({step}, {name} == {array} + {count}) {name} -= {count};")
        return self.put(f"if ({name} != {array}) {self.random.choice([name + '--', '--' + name])};")

    def copy_statement(self, _):
        """Assigns a whole structure."""
        expression = self.expression()
        target = expression.claim([v for v in self.scope.variables if isinstance(innermost(v.type), Record)], True)
        if not target:
            return self.put(";")
        record = innermost(target.type)

        def source():
            alike = [v for v in self.scope.variables if innermost(v.type) == record]
            variable = expression.claim(alike, change=False) or target
            called = self.chance(0.5) and expression.call_of(lambda result: result == record, 2)
            return called or expression.descend(Expr(variable.name), variable.type, 0, Record)[0]

        value = choice(expression.condition(2), source(), source()) if self.chance(0.3) else source()
        place, _ = expression.descend(Expr(target.name), target.type, 1, Record)
        return self.put(assignment(place, "=", value).text + ";")

    def exit_statement(self, _):
        exits = self.scope.exits + ("return",) * self.chance(0.1)
        if not exits:
            return self.put(";")
        leave = self.random.choice(exits)
        condition = self.expression().condition(2).text
        return self.put(f"if ({condition}) {self.return_statement() if leave == 'return' else leave};")

    def return_statement(self):
        result = self.scope.function.result
        if result is None:
            return "return"
        if result == SMALL:
            return "return result"
        return "return " + self.expression().value_for(result, self.depth()).text

    def if_statement(self, nesting):
        self.block(f"if ({self.expression().condition(self.depth()).text})", nesting)
        if self.chance(0.2):
            self.put(f"else if ({self.expression().condition(1).text})")
            self.effect_statement(0)
        if self.chance(0.5):
            self.block("else", nesting)

    def loop_statement(self, nesting):
        counter = Variable(self.name("i"), self.random.choice(INTEGERS), writable=False)
        name, count = counter.name, self.random.randint(1, 4)
        head, tail = self.random.choice([(f"for ({name} = 0; {name} < {count}; {name}++)", ""),
                                         (f"for (; {name} > 0; --{name})", ""),
                                         (f"while ({name}--)", ""),
                                         ("do", f" while (({name} -= 1) != 0);")])
        exits = tuple(sorted({*self.scope.exits, "break", "continue"}))
        with self.braces():
            self.put(f"{declaration(counter.type, name)} = {count};")
            self.scope.variables.append(counter)
            self.block(head, nesting, tail, repeats=self.scope.repeats * count, exits=exits)

    def switch_statement(self, nesting):
        spacing, origin = self.random.choice([(1, 0), (1, -4), (3, 250), (1000, -3000), (0x1FFFFFFF, -0x7FFFFFFF)])
        labels = [f"case {origin + spacing * k}:" for k in self.random.sample(range(8), self.random.randrange(7))]
        labels += ["default:"] * self.chance(0.6)
        self.random.shuffle(labels)
        selector = cast(LONG, binary(self.expression().integer(2), "&", Expr("7"))).text
        exits = tuple(sorted({*self.scope.exits, "break"}))
        with self.braces(f"switch ({selector} * {spacing} + {origin})", exits=exits):
            for label in labels:
                self.put(label)
                self.statement(nesting - 1 if self.chance(0.3) else 0)
                if self.chance(0.7):
                    self.put("break;")

    def goto_statement(self, nesting):
        label = self.name("past")
        with self.braces(exits=self.scope.exits + (f"goto {label}",)):
            self.exit_statement(0)
            self.block("", nesting)
            self.put(f"{label}: ;")

    def statement(self, nesting):
        self.scope.function.cost += self.scope.repeats
        kinds = {self.effect_statement: 12, self.show_statement: 10, self.call_statement: 2, self.pointer_statement: 2,
                 self.copy_statement: 2, self.exit_statement: 1}
        if nesting > 0:
            kinds |= {self.if_statement: 3, self.loop_statement: 3, self.switch_statement: 2, self.goto_statement: 1}
        self.random.choices(list(kinds), list(kinds.values()))[0](nesting)

    def block(self, head, nesting, tail="", **changes):
        with self.braces(head, tail, **changes):
            self.define_locals(self.random.choice([0, 0, 1, 2]))
            for _ in range(self.random.randint(1, 3)):
                self.statement(nesting - 1)

    # Functions

    def function_head(self, function):
        parameters = [declaration(parameter.type, parameter.name) for parameter in function.parameters]
        head = self.random.choice(["", "static "]) + f"{function.result_name} {function.name}"
        if function.prototyped:
            return f"{head}({', '.join(parameters) or 'void'})"
        names = ", ".join(parameter.name for parameter in function.parameters)
        return f"{head}({names})" + "".join(f" {parameter};" for parameter in parameters)

    def define_function(self, result):
        count = self.random.choice([0, 1, 2, 2, 3, 4, 18])
        parameters = [Variable(self.name("a"), self.random.choice(SCALARS)) for _ in range(count)]
        arrays = [variable.type for variable in self.scope.variables if isinstance(variable.type, Array)]
        if result and arrays and self.chance(0.4):
            parameters.append(Variable(self.name("a"), self.random.choice(arrays), writable=False))
        function = Function(self.name("f"), result, parameters, prototyped=self.chance(0.75))
        outside = {"variables": [], "pointers": []} if result else {}
        with self.braces(self.function_head(function), function=function, **outside):
            first = len(self.scope.variables)
            self.scope.variables += parameters
            if result == SMALL:
                self.put("struct small result;")
            self.define_locals(self.random.randint(1, 4))
            if result == SMALL:
                self.put("result.low = result.high = result.rest = " + self.expression().integer(2).at(ASSIGNED) + ";")
                self.scope.variables.append(Variable("result", SMALL))
            for _ in range(self.random.randint(1, 4) if result else self.random.randint(6, 12)):
                self.statement(1 if result else 2)
            if not result:
                self.show_all(self.scope.variables[first:])
            self.put(self.return_statement() + ";")
        function.callers = [function.name] * 4 + [f"({function.name})"] + self.maybe_define_function_pointer(function)
        self.scope.functions.append(function)
        return function

    def maybe_define_function_pointer(self, function):
        if self.chance(0.6):
            return []
        name = self.name("fp")
        parameters = ", ".join(declaration(parameter.type, parameter.name) for parameter in function.parameters)
        types = (parameters or "void") * function.prototyped
        self.put(f"{function.result_name} (*{name})({types}) = {function.name};")
        return [name, f"(*{name})", f"({name} ? {name} : {function.name})"]

    def text(self):
        for _ in range(self.random.randint(1, 3)):
            self.define_record()
        for _ in range(self.random.randint(6, 14)):
            self.define_static(self.random.choice(["", "static "]))
        for _ in range(self.random.randint(1, 5)):
            self.define_function(self.random.choice(INTEGERS + [DOUBLE, DOUBLE, SMALL]))
        procedures = [self.define_function(None) for _ in range(self.random.randint(2, 3))]
        with self.braces("int main()", function=Function("main", None, [], prototyped=False)):
            for procedure in procedures:
                arguments = self.expression()
                values = [arguments.argument(procedure, p.type, 1).at(ASSIGNED) for p in procedure.parameters]
                self.put(f"{procedure.name}({', '.join(values)});")
            self.show_all(self.scope.variables)
            self.put("return 0;")
        return "\n".join([TYPEDEFS, PRELUDE, *self.scope.macros, *self.lines]) + "\n"


def generate(seed):
    return Program(seed).text()


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.stdout.write(generate(int(sys.argv[1])))
