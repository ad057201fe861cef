"""Random expressions whose value C defines, given that signed arithmetic wraps."""

from model import (CHAR, DOUBLE, INTEGERS, LONG, PRECEDENCE, UCHAR, Array, Expr, Record, Scalar, assignment, binary,
                   call, cast, choice, far_pointer_to, literal, postfix, prefix)

COMPARISONS = ["<", ">", "<=", ">=", "==", "!="]
EDGES = [0, 0, 1, 1, 2, 3, 7, 8, 31, 126, 127, 128, 255, 256, 32767, 32768, 65535, 65536, 0x7FFFFFFF]
CHARACTERS = ["'a'", r"'\n'", r"'\0'", r"'\377'", r"'\x80'", r"'\\'"]
DOUBLE_LIMIT = literal("1e12")  # what variables hold stays below this, so that no expression overflows
CALL_BUDGET = 300


class FullExpression:
    """Builds the parts of one full expression.

    C leaves the order of evaluation open, so a variable is either read, any number of times, or changed once and
    not read elsewhere. Functions that return a value change only their own variables, and read besides only the
    arrays that they are given.
    """

    def __init__(self, random, scope):
        self.random = random
        self.scope = scope
        self.read = set()
        self.changed = set()

    def chance(self, probability):
        return self.random.random() < probability

    def pick(self, weighted):
        return self.random.choices(list(weighted), list(weighted.values()))[0]

    # Objects

    def claim(self, variables, change):
        """One of the variables that may still be read or changed, or None."""
        free = [v for v in variables
                if v.name not in self.changed and not (change and (v.name in self.read or not v.writable))]
        if not free:
            return None
        variable = self.random.choice(free)
        (self.changed if change else self.read).add(variable.name)
        return variable

    def index(self, count, depth):
        if depth <= 0 or self.chance(0.5):
            return literal(self.random.randrange(count))
        return binary(self.integer(depth - 1), "&", literal(count - 1))

    def element(self, array, count, depth):
        index = self.index(count, depth)
        if self.chance(0.8):
            return postfix(array, f"[{index.text}]")
        return prefix("*", binary(array, "+", index) if self.chance(0.5) else binary(index, "+", array))

    def start_of(self, variable):
        """The variable, or an element of it that a pointer leads to, with its type."""
        pointers = [p for p in self.scope.pointers if p.array is variable]
        if not pointers or self.chance(0.5):
            return Expr(variable.name), variable.type
        pointer = self.random.choice(pointers)
        if isinstance(pointer.target, Record) and self.chance(0.7):
            name, member = self.random.choice(pointer.target.members)
            return Expr(f"{pointer.name}->{name}"), member
        return (prefix("*", Expr(pointer.name)) if self.chance(0.5) else Expr(f"{pointer.name}[0]")), pointer.target

    def descend(self, place, ctype, depth, stop=Scalar):
        while not isinstance(ctype, (stop, Scalar)):
            if isinstance(ctype, Array):
                place, ctype = self.element(place, ctype.count, depth), ctype.element
            else:
                name, ctype = self.random.choice(ctype.members)
                place = postfix(place, f".{name}")
        return place, ctype

    def scalar_place(self, depth, change=False):
        """A scalar object and its type, or None when every variable is taken."""
        variable = self.claim(self.scope.variables, change)
        return variable and self.detour(*self.descend(*self.start_of(variable), depth), depth)

    def detour(self, place, ctype, depth):
        """Now and then reaches the object, or one of its bytes, through a pointer that is made on the spot."""
        if ctype.width or self.chance(0.88):
            return place, ctype
        address = prefix("&", place)
        if not ctype.is_double and self.chance(0.4):
            byte = self.random.choice([CHAR, UCHAR])
            return self.element(prefix(f"({byte.name} *)", address), ctype.bits // 8, depth), byte
        casts = self.random.choice(["", f"({ctype.name} *)(void *)", f"({far_pointer_to(ctype)})"])
        return prefix("*", prefix(casts, address) if casts else address), ctype

    # Integers

    def integer_constant(self):
        if self.chance(0.06):
            return literal(self.random.choice(CHARACTERS))
        if self.chance(0.1):
            return literal(hex(self.random.choice([0x80000000, 0xFFFFFFFF, self.random.getrandbits(32)])))
        value = self.random.choice(EDGES) if self.chance(0.6) else self.random.getrandbits(self.random.randint(1, 31))
        return literal(self.random.choice(["{}", "{}", "{}", "-{}", "-{}", "{}U", "{:#x}", "0{:o}"]).format(value))

    def to_integer(self, ctype, value):
        """A double brought within the range of the type that it is about to be converted to."""
        return call("within" if ctype.signed else "magnitude", value, literal(f"{ctype.largest}.0"))

    def integer_leaf(self, depth):
        found = self.chance(0.8) and self.scalar_place(depth)
        if not found:
            return self.integer_constant()
        place, ctype = found
        return cast(LONG, self.to_integer(LONG, place)) if ctype.is_double else place

    def right_operand(self, operator, depth):
        """Keeps a divisor from 0 and -1, and a shift count signed and below 32."""
        if operator in ("<<", ">>"):
            if self.chance(0.6):
                return literal(self.random.choice([0, 1, 8, 16, 24, 31, self.random.randrange(32)]))
            return binary(cast(LONG, self.integer(depth)), "&", literal(31))
        if operator in ("/", "%"):
            if self.chance(0.4):
                return literal(self.random.choice(["1", "1U", "2", "-3", "7U", "256", "-1000", "0x80000001"]))
            divisor = binary(binary(self.integer(depth), "&", literal(0xFFF)), "+", literal(2))
            return prefix("-", divisor) if self.chance(0.3) else divisor
        return self.integer_constant() if self.chance(0.25) else self.integer(depth)

    def arithmetic_operator(self):
        return self.random.choice(["+", "+", "-", "-", "*", "*", "/", "%", "&", "&", "|", "^", "<<", ">>"])

    def arithmetic(self, depth):
        operator = self.arithmetic_operator()
        return binary(self.integer(depth), operator, self.right_operand(operator, depth))

    def unary(self, depth):
        return prefix(self.random.choice("-~!"), self.integer(depth))

    def conversion(self, depth):
        ctype = self.random.choice(INTEGERS)
        if self.chance(0.1):
            return cast(ctype, self.to_integer(ctype, self.double(depth)))
        return cast(ctype, self.arithmetic(depth) if self.chance(0.4) else self.integer(depth))

    def comparison(self, depth):
        operands = [self.integer(depth), self.variable_double(depth) if self.chance(0.2) else self.integer(depth)]
        self.random.shuffle(operands)
        return binary(operands[0], self.random.choice(COMPARISONS), operands[1])

    def pointer_arithmetic(self, depth):
        if not self.scope.pointers:
            return self.integer_leaf(depth)
        pointer = self.random.choice(self.scope.pointers)
        other = binary(Expr(pointer.array.name), "+", self.index(pointer.array.type.count, depth))
        if self.chance(0.5):
            return binary(Expr(pointer.name), self.random.choice(COMPARISONS), other)
        return cast(LONG, binary(Expr(pointer.name), "-", other))

    def logical(self, depth):
        if self.chance(0.3):
            return prefix("!", self.condition(depth))
        return binary(self.condition(depth), self.random.choice(["&&", "||"]), self.condition(depth))

    def condition(self, depth):
        if self.scope.pointers and self.chance(0.03):
            return Expr(self.random.choice(self.scope.pointers).name)
        return self.pick({self.comparison: 5, self.integer: 5, self.variable_double: 1})(depth - 1)

    def conditional(self, depth):
        return choice(self.condition(depth), self.integer(depth), self.integer(depth))

    def sequence(self, depth):
        return Expr(binary(self.effect(depth), ",", self.integer(depth)).text, level=0)

    def size(self, depth):
        """The size of a promoted type. It is cast, because sizeof is signed in QRX."""
        operand = prefix("-", self.integer(depth) if self.chance(0.7) else self.double(depth))
        return cast(LONG, Expr(f"sizeof({operand.text})", constant=True))

    def character(self, depth):
        return self.element(Expr(r'"a\377\0\x7f" "1\t\"\\"'), 8, depth)

    def macro(self, depth):
        """Each use has a macro of its own, since none may stand in its own arguments. The body may name a variable
        that has the name of another macro's parameter."""
        other = self.integer_leaf(0).text
        parameter = self.random.choice([v.name for v in self.scope.variables if v.name not in other] or ["x"])
        name = f"MACRO{len(self.scope.macros)}"
        self.scope.macros.append(f"#define {name}({parameter}) (({parameter}) ^ ({other}))")
        return Expr(f"{name}({self.integer(depth).at(PRECEDENCE['||'])})")  # the middle of ?: may hold a comma

    def integer_change(self, depth):
        changed = self.change(depth)
        if not changed:
            return self.integer_leaf(depth)
        value, ctype = changed
        return cast(LONG, self.to_integer(LONG, value)) if ctype.is_double else value

    def integer_call(self, depth):
        return self.call_of(lambda result: result in INTEGERS, depth) or self.integer_leaf(depth)

    def integer(self, depth):
        if depth <= 0:
            return self.integer_leaf(depth)
        return self.pick({self.integer_leaf: 8, self.arithmetic: 20, self.unary: 5, self.conversion: 10,
                          self.comparison: 4, self.logical: 3, self.conditional: 3, self.integer_change: 7,
                          self.integer_call: 3, self.sequence: 1, self.pointer_arithmetic: 1, self.size: 0.5,
                          self.character: 0.5, self.macro: 1})(depth - 1)

    # Doubles

    def double_constant(self):
        return literal(self.random.choice(["0.0", "1.0", "-1.0", ".5", "2.5e3", "1e-3", "3000000000.25",
                                           repr(round(self.random.uniform(-300, 300), 3))]))

    def double(self, depth):
        kind = self.random.randrange(8) if depth > 0 else self.random.randrange(2)
        if kind == 0:
            return self.double_constant()
        if kind == 1:
            place, ctype = self.scalar_place(depth) or (self.double_constant(), DOUBLE)
            return place if ctype.is_double else cast(DOUBLE, place)
        if kind == 2:
            return cast(DOUBLE, self.integer(depth - 1)) if self.chance(0.6) else prefix("-", self.double(depth - 1))
        if kind == 3:
            return binary(self.number(depth - 1), "/", binary(self.index(256, depth), "+", literal(0.5)))
        if kind == 4:
            return self.call_of(lambda result: result == DOUBLE, depth - 1) or self.double_constant()
        operands = [self.variable_double(depth - 1) if kind == 5 else self.double(depth - 1), self.number(depth - 1)]
        self.random.shuffle(operands)
        if kind == 5:
            return choice(self.condition(depth - 1), *operands)
        return binary(operands[0], self.random.choice("+-*"), operands[1])

    def variable_double(self, depth):
        """QRX folds only arithmetic on floating constants, and refuses to compare or test them."""
        value = self.double(depth)
        return call("within", value, DOUBLE_LIMIT) if value.constant else value

    def number(self, depth):
        return self.double(depth) if self.chance(0.5) else self.integer(depth)

    # Assignments and calls

    def value_for(self, ctype, depth):
        """A value of any type whose implicit conversion to the type is defined."""
        if ctype.is_double:
            return call("within", self.double(depth), DOUBLE_LIMIT) if self.chance(0.7) else self.integer(depth)
        return self.to_integer(ctype, self.double(depth)) if self.chance(0.06) else self.integer(depth)

    def change(self, depth):
        """An assignment, increment or decrement with its type, or None."""
        found = self.scalar_place(depth, change=True)
        if not found:
            return None
        place, ctype = found
        kind = self.random.randrange(5)
        if kind == 0:
            step = self.random.choice(["++", "--"])
            return (prefix(step, place) if self.chance(0.4) else postfix(place, step)), ctype
        if kind <= 2:
            return assignment(place, "=", self.value_for(ctype, depth)), ctype
        if ctype.is_double:
            return assignment(place, self.random.choice(["+=", "-="]), self.value_for(ctype, depth)), ctype
        if self.chance(0.05):
            operator, factor = self.random.choice([("*=", 0.75), ("/=", 2.5)])
            return assignment(place, operator, literal(factor)), ctype
        operator = self.arithmetic_operator()
        return assignment(place, operator + "=", self.right_operand(operator, depth)), ctype

    def argument(self, function, ctype, depth):
        if isinstance(ctype, Array):
            array = self.claim([v for v in self.scope.variables if v.type == ctype], change=False)
            return array and Expr(array.name)
        if function.prototyped:
            return self.value_for(ctype, depth)
        return call("within", self.double(depth), DOUBLE_LIMIT) if ctype.is_double else self.integer(depth)

    def call_of(self, accepts, depth):
        """A call of an affordable function whose result type is accepted, or None."""
        scope = self.scope
        functions = [f for f in scope.functions if accepts(f.result) and f.cost * scope.repeats <= CALL_BUDGET]
        if not functions:
            return None
        function = self.random.choice(functions)
        scope.function.cost += function.cost * scope.repeats
        arguments = [self.argument(function, parameter.type, depth - 1) for parameter in function.parameters]
        return call(self.random.choice(function.callers), *arguments) if all(arguments) else None

    def effect(self, depth):
        """An expression for a place where its value is not used."""
        kind = self.random.randrange(14) if depth > 0 else -1
        if kind == 0:
            return binary(self.condition(depth), self.random.choice(["&&", "||"]), self.integer_change(depth - 1))
        if kind == 1:
            return choice(self.condition(depth), self.integer_change(depth - 1), self.variable_double(depth - 1))
        if kind == 2:
            return self.number(depth) if self.chance(0.7) else prefix("(void)", self.number(depth))
        changed = self.change(depth)
        return changed[0] if changed else call("within", self.number(0), DOUBLE_LIMIT)
