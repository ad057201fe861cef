// Classes and messages, as a back end that declares some would see them.
#include "frontend/calls.h"
#include "frontend/expressions.h"
#include "source_fixture.h"

namespace qrx::test {

namespace {

// Knows every selector, as one method.
struct ObjectBackEnd : BackEnd {
    ClassRecord* currentClass() override { return current; }

    // Gives the same message for any selector and notes what it was asked, so a test can check
    // both the selector text the parser built and the class it searched. The text is copied into a
    // string because the view need not outlive the call.
    std::optional<DeclaredMessage> findMessage(std::string_view text, const ClassRecord* inClass) override {
        selector = text;
        owner = inClass;
        return message;
    }

    ClassRecord* current = nullptr;
    DeclaredMessage message{};
    std::string selector;
    const ClassRecord* owner = nullptr;
};

// The class Circle, which is a Shape, is current.
class ObjectDialect : public SourceFixture<ObjectBackEnd> {
protected:
    ObjectDialect() {
        // These come first: the steps below look up Instance, structure and method by name.
        declareAll(
            "extern struct { void *superClass; } structure; typedef struct { void *objectP, *classP; } __superParam;"
            "typedef struct { long x; short y; } Instance; char method(void *self, long selector, double first, ...);");
        declareClass("Shape", shape);
        declareClass("Circle", circle);
        declareAll("extern Shape *shape; extern Circle *self;");
        declare(fe, DeclKind::Super, &symbol("super"), &fe.types.voidType, StorageClass::None);
        declare(fe, DeclKind::InstanceVariable, &symbol("y"), &fe.types.shortType, StorageClass::None);
        program.current = &circle;
        // The selector is a single constant node, so a test can find it in a call's argument list
        // by comparing pointers.
        program.message = {symtab_newConstant(fe, 0, &fe.types.longType), &typeOf("method")};
    }

    // Links type and record both ways. Each class declared here shares the Instance layout and the
    // one structure declaration.
    void declareClass(std::string_view name, ClassRecord& record) {
        record.type = type_new(fe, TypeCode::Class, &typeOf("Instance"));
        record.type->classRecord = &record;
        record.structure = symbol("structure").declaration;
        type_declareClass(fe, symbol(name), record.type);
    }

    const ExprNode& parse(std::string_view text) {
        read(text);
        return *expr_comma(fe);
    }

    ClassRecord shape;
    // Being the superclass makes shape the expected owner when a method of Circle sends to super.
    ClassRecord circle{.superclass = &shape};
};

TEST_F(ObjectDialect, ASendHasItsSelectorClassAndConvertedArguments) {
    const struct {
        std::string_view text, selector;
        NodeCode code;
        const ClassRecord* owner;
    } cases[] = {
        {"[shape doThis: 1]", "doThis:", NodeCode::Send, &shape},
        {"[self for: 1 : 2 while: 3, 4]", "for::while:", NodeCode::Send, &circle},
        {"[super : 1]", ":", NodeCode::SendSuper, &shape},
        {"[Circle new, 1]", "new", NodeCode::Send, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ExprNode& send = parse(c.text);
        EXPECT_EQ(output.take(), "");
        ASSERT_EQ(send.code, c.code);
        EXPECT_EQ(send.type->code, TypeCode::Char);
        EXPECT_EQ(program.selector, c.selector);
        EXPECT_EQ(program.owner, c.owner);

        // Arguments are linked from last to first, so the walk goes back until the next link holds
        // the selector; the link it stops at holds the first argument after it. With 1, 2, 3, 4 it
        // passes 4, 3 and 2. The integer 1 is read as a real because method declares that
        // parameter double.
        const ExprNode* link = send.left;
        while (link->left->right != program.message.selector) link = link->left;
        EXPECT_EQ(link->right->value.real, 1.0);
    }
}

TEST_F(ObjectDialect, WrongUsesAreReported) {
    // Shape has no superclass, so a send to super must fail here, while self remains a Circle
    // pointer and may be assigned to shape but not the reverse without a warning.
    program.current = &shape;
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"[shape draw]", "t.qc(1): Function requires more than 2 arguments.\n"},
        {"[super draw: 1]", "t.qc(1): Invalid use of \"super\" -- super class does not exist.\n"},
        {"super", "t.qc(1): Invalid use of \"super\".\n"},
        {"Shape", "t.qc(1): 'Shape' is a class name.\n"},
        {"shape = self", ""},
        {"self = shape", "t.qc(1) : warning: Incompatible pointer types\n"},
    };
    for (const auto& [text, message] : cases) {
        parse(text);
        EXPECT_EQ(output.take(), message) << text;
    }
}

TEST_F(ObjectDialect, InstanceVariablesAreMembers) {
    const ExprNode& variable = parse("y");
    EXPECT_EQ(variable.code, NodeCode::Member);
    // y follows the long x, which takes 4 bytes.
    EXPECT_EQ(variable.offset, 4);

    declareAll("typedef struct { char first; @defs(Circle); } Copy;");
    // first is at 0, x at 4 and y at 8; the end at 10 is rounded up to 12 for the alignment of
    // long.
    EXPECT_EQ(parse("sizeof(Copy)").value.integer, 12);

    // Must follow the checks above, since y is no longer declared once the method scope is gone.
    symtab_popMethodScope(fe.scopes);
    parse("y");
    EXPECT_EQ(output.take(), "t.qc(1): undeclared variable 'y'\n");
}

}  // namespace

}  // namespace qrx::test
