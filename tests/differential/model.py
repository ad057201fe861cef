"""Types, objects and expression texts of the language that C and QRX share."""

from dataclasses import dataclass, field


@dataclass(frozen=True)
class Scalar:
    name: str
    bits: int
    signed: bool = True
    width: int = 0  # of a bit field

    @property
    def is_double(self):
        return self.bits == 64

    @property
    def largest(self):
        return (1 << ((self.width or self.bits) - self.signed)) - 1


CHAR = Scalar("char", 8)
SHORT = Scalar("short", 16)
LONG = Scalar("long", 32)
UCHAR = Scalar("unsigned char", 8, signed=False)
USHORT = Scalar("unsigned short", 16, signed=False)
ULONG = Scalar("unsigned long", 32, signed=False)
DOUBLE = Scalar("double", 64)
INTEGERS = [CHAR, SHORT, LONG, UCHAR, USHORT, ULONG, Scalar("int", 32), Scalar("unsigned", 32, signed=False),
            Scalar("Byte", 8, signed=False), Scalar("Half", 16)]
SCALARS = INTEGERS + [DOUBLE, Scalar("float", 64)]


def far_pointer_to(ctype):
    return "far_" + ctype.name.replace(" ", "_")


TYPEDEFS = "typedef unsigned char Byte; typedef short int Half;\n" + " ".join(
    f"typedef {ctype.name} far *{far_pointer_to(ctype)};" for ctype in SCALARS)


@dataclass(frozen=True)
class Array:
    element: object
    count: int  # a power of two, so that a mask keeps any index inside


@dataclass(frozen=True)
class Record:
    name: str  # with its keyword
    members: tuple  # of (name, type)
    gap: int = 0  # unused bytes in front, which push the members beyond the reach of a one-byte offset


@dataclass
class Variable:
    name: str
    type: object
    writable: bool = True


@dataclass
class Pointer:
    """Points at an element of one array all its life, so that what it aliases is known."""

    name: str
    array: Variable

    @property
    def target(self):
        return self.array.type.element


@dataclass
class Function:
    name: str
    result: object  # None for a procedure, which alone may use global variables
    parameters: list
    prototyped: bool
    callers: list = field(default_factory=list)  # the spellings by which it can be called
    cost: int = 1  # statements that one call runs, roughly

    @property
    def result_name(self):
        return self.result.name if self.result else "void"


def declaration(ctype, declarator):
    while isinstance(ctype, Array):
        declarator, ctype = f"{declarator}[{ctype.count}]", ctype.element
    width = f" : {ctype.width}" if isinstance(ctype, Scalar) and ctype.width else ""
    return f"{ctype.name} {declarator}{width}"


def scalars_of(ctype, path):
    """Every scalar inside an object, as (path, type)."""
    if isinstance(ctype, Array):
        for index in range(ctype.count):
            yield from scalars_of(ctype.element, f"{path}[{index}]")
    elif isinstance(ctype, Record):
        for name, member in ctype.members:
            yield from scalars_of(member, f"{path}.{name}")
    else:
        yield path, ctype


LEVELS = [",", "=", "?", "||", "&&", "|", "^", "&", "== !=", "< > <= >=", "<< >>", "+ -", "* / %"]
PRECEDENCE = {operator: level for level, operators in enumerate(LEVELS) for operator in operators.split()}
ASSIGNED = PRECEDENCE["="]  # the level of arguments and initialisers too
UNARY = len(LEVELS)
POSTFIX = UNARY + 1


@dataclass(frozen=True)
class Expr:
    """Source text that gets only the parentheses it needs, so that precedence is put to the test."""

    text: str
    level: int = POSTFIX
    constant: bool = False

    def at(self, level):
        return self.text if self.level >= level else f"({self.text})"


def literal(value):
    return Expr(str(value), UNARY if str(value).startswith("-") else POSTFIX, constant=True)


def binary(left, operator, right):
    level = PRECEDENCE[operator]
    return Expr(f"{left.at(level)} {operator} {right.at(level + 1)}", level, left.constant and right.constant)


def prefix(operator, operand):
    text = operand.at(UNARY)
    return Expr(operator + (" " if text[0] == operator[-1] else "") + text, UNARY, operand.constant)


def postfix(operand, suffix):
    return Expr(operand.at(POSTFIX) + suffix)


def cast(ctype, operand):
    return prefix(f"({ctype.name})", operand)


def assignment(target, operator, value):
    return Expr(f"{target.at(UNARY)} {operator} {value.at(ASSIGNED)}", ASSIGNED)


def choice(condition, yes, no):
    level = PRECEDENCE["?"]
    text = f"{condition.at(level + 1)} ? {yes.text} : {no.at(level)}"
    return Expr(text, level, condition.constant and yes.constant and no.constant)


def call(callee, *arguments):
    return Expr(f"{callee}({', '.join(argument.at(ASSIGNED) for argument in arguments)})")
