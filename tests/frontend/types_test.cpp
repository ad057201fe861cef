// Types as text, and what the data properties leave in type records.
#include "frontend/type_print.h"
#include "source_fixture.h"

namespace qrx::test {

namespace {

using Types = SourceFixture<>;

TEST_F(Types, AreNamedWithOrWithoutTypedefs) {
    declareAll(
        "typedef unsigned short Word; struct Tag { long m; };"
        "extern char **a; extern Word b, *c[3]; extern struct Tag d; extern union U *e; extern long (*f)(), far *g;");
    // The plain names keep the stars but put void under them, so Word *c[3], whose array counts as
    // one star, goes from Word ** to void **. A struct that is not behind a pointer keeps its tag
    // in both.
    const struct {
        std::string_view name, withTypedefs, plain;
    } cases[] = {
        {"a", "char **", "void **"},  {"b", "Word", "unsigned short"},
        {"c", "Word **", "void **"},  {"d", "struct Tag", "struct Tag"},
        {"e", "union U *", "void *"}, {"f", "void *", "void *"},
        {"g", "void", "void"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(typePrint_cName(fe, typeOf(c.name), TypeNames::Typedefs), c.withTypedefs) << c.name;
        EXPECT_EQ(typePrint_cName(fe, typeOf(c.name), TypeNames::Plain), c.plain) << c.name;
    }
    EXPECT_EQ(output.take(), "");
}

TEST_F(Types, AreWrittenAsDeclarations) {
    declareAll(
        "long print(char *format, ...); void move(long x, double);"
        "typedef struct { unsigned long count; struct AVeryLongTagIndeed *next; struct { char c; } inner; } Node;");
    EXPECT_EQ(typePrint_funcPtrCast(fe, typeOf("print"), TypeNames::Typedefs), "    (long (*)(char *, ...))\n");
    // Numbered replaces the source's own name, format, with arg0, and the ellipsis gets no name.
    EXPECT_EQ(typePrint_prototype(fe, "extern", "p", typeOf("print"), ParameterNames::Numbered, TypeNames::Plain),
              "extern long p\n(\nvoid *\targ0,\n...\t\n)");
    // Here the source's names are kept, so the unnamed double leaves its name column empty.
    EXPECT_EQ(typePrint_methodPrototype(fe, "static", *symbol("move").declaration),
              "static void move\n(\nlong\tx,\ndouble\t\n);\n");
    // A void function's call has no return in front, unlike that of print below, which returns
    // long.
    EXPECT_EQ(typePrint_callText(fe, "m", typeOf("move")), "m (arg0, arg1)");
    EXPECT_EQ(output.take(), "");

    // The ellipsis cannot be passed on. That is reported, yet a text still comes back, of which
    // only the start is checked.
    EXPECT_TRUE(typePrint_callText(fe, "p", typeOf("print")).starts_with("return p (arg0"));
    EXPECT_EQ(output.take(), "t.qc(1): Cannot handle variable argument list.\n");
    // Member names start 20 characters after the indent: unsigned long takes 13 and gets 7 spaces.
    // The 27 characters of the long tag's pointer overrun that column and get one space.
    EXPECT_EQ(typePrint_typedefStruct(fe, typeOf("Node")), "typedef struct \n"
                                                           "    {\n"
                                                           "    unsigned long       count;\n"
                                                           "    struct AVeryLongTagIndeed * next;\n"
                                                           "    struct              inner;\n"
                                                           "    } Node;\n");
    EXPECT_EQ(output.take(), "t.qc(1): Cannot dump unamed struct/union\n");
}

TEST_F(Types, AreDescribedWithoutFollowingACycle) {
    declareAll("extern struct S { struct S *next; unsigned short a : 3, : 2; char b[2]; } far *s; union U *u();");
    // Inside S, the pointer back to S is described without members, which ends the recursion. Both
    // bit-fields share the short at offset 4, the second shifted by the first one's 3 bits, so b
    // follows at 6.
    EXPECT_EQ(typePrint_dump(&typeOf("s")), "far pointer to structure of {next: offset 0: pointer to structure\n"
                                            "a: offset 4: bitfield, shift = 0, width = 3, align = 2\n"
                                            "unnamed element: offset 4: bitfield, shift = 3, width = 2, align = 2\n"
                                            "b: offset 6: array of 2 character\n"
                                            "} aligned at 4\n");
    EXPECT_EQ(typePrint_dump(&typeOf("u")), "function returning pointer to undefined union\n");
    EXPECT_EQ(typePrint_dump(nullptr), "NULL type\n");
}

TEST_F(Types, KeepTheByteOrderOfTheirTypedef) {
    declareAll("typedef short Little;\n"
               "#pragma bigEndian short\n"
               "#pragma bigEndian nothing\n"
               "typedef short Big; typedef long Untouched;\n"
               "#pragma bigEndian\n"
               "#pragma middleEndian\n");
    EXPECT_EQ(typeOf("Little").byteOrder, ATTR_S_LE);
    EXPECT_EQ(typeOf("Big").byteOrder, ATTR_S_BE);
    EXPECT_EQ(typeOf("Untouched").byteOrder, ATTR_L_LE);
    EXPECT_EQ(fe.types.unsignedLongType.byteOrder, ATTR_L_ME);
    EXPECT_EQ(fe.types.doubleType.byteOrder, ATTR_D_BE);
}

TEST_F(Types, HaveANaturalAlignmentThatNoPragmaChanges) {
    declareAll("#pragma doubleAlign 1\n"
               "extern struct { char c; double d[2]; } a; extern struct { unsigned short f : 1; } b;"
               "extern union { char c; } c; extern char d[4]; extern struct Unknown e;");
    const std::pair<std::string_view, i32> cases[] = {{"a", 8}, {"b", 2}, {"c", 4}, {"d", 1}, {"e", 4}};
    for (const auto& [name, alignment] : cases) EXPECT_EQ(dataProps_typeAlign(&typeOf(name)), alignment) << name;
}

TEST_F(Types, ThatAreOnlyNamedAreCompletedInPlace) {
    // Host has to be a type name before the text is read, or its first declaration would not
    // parse.
    type_declareTypedef(fe, symbol("Host"), type_new(fe, TypeCode::Named));
    // Each source line fails in its own way: Host defined as a pointer to itself, Host defined as
    // an undefined struct, and the size of a Host that is still incomplete.
    declareAll("extern Host *early; typedef Host *Loop; typedef Loop Host;\ntypedef struct Later Host;\nextern char "
               "a[sizeof(Host)];");
    EXPECT_EQ(output.take(), "t.qc(1): Host cannot be used until it is completely defined\n"
                             "t.qc(2): Host cannot be used until it is completely defined\n"
                             "t.qc(3): type specification 'Host' is incomplete\n");

    declareAll("typedef struct { char c[6]; } Host;");
    // The pointer early was declared before Host had a definition. Its target has size 6 now only
    // because the definition filled in the same type record instead of making another.
    EXPECT_EQ(type_sizeOf(fe, typeOf("early").target), 6);
    EXPECT_EQ(output.take(), "");
}

}  // namespace

}  // namespace qrx::test
