/*
 * Runs compiled byte-code in a simulated memory and faults on what a correct program would not do.
 * The constructor sets up the stack and loads the application; run then decodes one instruction at
 * a time and offers it to the step methods until one takes it. They pass values through the
 * simulated stack, which grows downwards in whole words. The list of activations holds the frames
 * of the calls in progress, next_ the code offset to go on from, and result_ the last call's
 * result until a Result instruction pushes it.
 */
#include "support/machine/machine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "support/machine/fault.h"
#include "tools/numbers.h"

namespace qrx::test {

namespace {

// The stack covers the addresses from 0xCFF00000 up to, but not including, kStackTop.
constexpr u32 kStackSize = 1 << 20;
constexpr Address kStackTop = 0xD0000000;
// Fills new frames, so that a local variable read before it is set shows as 0xA5A5A5A5 rather than
// as a plausible 0.
constexpr u8 kJunk = 0xA5;
constexpr u64 kMaxSteps = 200'000'000;
constexpr u32 kWord = kStackWordSize;

// The type codes that a conversion names.
enum ConvertedType : u32 { kChar = 1, kShort = 2, kDouble = 6, kUChar = 7, kUShort = 8, kULong = 9 };

// Both ends belong to the family. This and rankIn rest on the order of the enumerators in Op, so a
// new operation placed inside a family is taken for a member of it.
constexpr bool inFamily(Op op, Op first, Op last) { return op >= first && op <= last; }
constexpr int rankIn(Op op, Op first) { return underlying(op) - underlying(first); }

// Cuts the bits down to the narrow type and extends them again by its sign: 0xFF becomes
// 0xFFFFFFFF through i8 and stays 0xFF through u8.
template <typename Narrow>
constexpr u32 widened(u64 bits) {
    return static_cast<u32>(static_cast<i32>(static_cast<Narrow>(bits)));
}

constexpr u32 narrowedTo(u32 type, u32 word) {
    switch (type) {
    case kChar: return widened<i8>(word);
    case kShort: return widened<i16>(word);
    case kUChar: return widened<u8>(word);
    case kUShort: return widened<u16>(word);
    // Whole-word types have nothing to cut off.
    default: return word;
    }
}

// Computed in 64 bits, where no operation on two words overflows.
template <typename Word>
u32 shifted(Word value, i32 count) {
    // A positive count shifts right and a negative one left: 40 by 3 gives 5, and 5 by -3 gives
    // 40. The type of Word decides what a right shift brings in, copies of the sign for i32 and
    // zeros for u32.
    if (count <= -32 || count >= 32) machine_fault("shift by %d", count);
    return static_cast<u32>(count >= 0 ? i64{value} >> count : i64{value} << -count);
}

template <typename Word>
i64 divisor(Word value) {
    if (value == 0) machine_fault("division by zero");
    // The wider return type makes the whole division run in 64 bits. The lowest i32 divided by -1
    // gives 2147483648, which fits there and is then cut to the word 0x80000000.
    return value;
}

// Serves plain operations, comparisons and the branches that compare. A comparison gives 1 or 0.
// Callers use the result without testing it, so each operation in the families they let through
// needs a case here.
std::optional<u32> wordOperation(Op op, u32 left, u32 right) {
    const auto signedLeft = static_cast<i32>(left);
    const auto signedRight = static_cast<i32>(right);
    switch (op) {
    // Works on unsigned words, so that an overflow wraps around instead of being undefined.
    case Op::Add: return left + right;
    case Op::Subtract: return left - right;
    case Op::Multiply: return left * right;
    case Op::Divide: return static_cast<u32>(signedLeft / divisor(signedRight));
    case Op::Remainder: return static_cast<u32>(signedLeft % divisor(signedRight));
    case Op::DivideUnsigned: return static_cast<u32>(left / divisor(right));
    case Op::RemainderUnsigned: return static_cast<u32>(left % divisor(right));
    case Op::And: return left & right;
    case Op::Or: return left | right;
    case Op::Xor: return left ^ right;
    case Op::Shift: return shifted(signedLeft, signedRight);
    case Op::ShiftUnsigned: return shifted(left, signedRight);
    case Op::Greater:
    case Op::JumpIfGreater: return signedLeft > signedRight;
    case Op::GreaterEqual:
    case Op::JumpIfGreaterEqual: return signedLeft >= signedRight;
    case Op::Less:
    case Op::JumpIfLess: return signedLeft < signedRight;
    case Op::LessEqual:
    case Op::JumpIfLessEqual: return signedLeft <= signedRight;
    case Op::GreaterUnsigned:
    case Op::JumpIfGreaterUnsigned: return left > right;
    case Op::GreaterEqualUnsigned:
    case Op::JumpIfGreaterEqualUnsigned: return left >= right;
    case Op::LessUnsigned:
    case Op::JumpIfLessUnsigned: return left < right;
    case Op::LessEqualUnsigned:
    case Op::JumpIfLessEqualUnsigned: return left <= right;
    case Op::Equal:
    case Op::JumpIfEqual: return left == right;
    case Op::NotEqual:
    case Op::JumpIfNotEqual: return left != right;
    default: return std::nullopt;
    }
}

}  // namespace

// The stack is empty when stack_ equals the end of its region, as a push moves it down before
// storing.
Machine::Machine(ByteView image, SegmentAddresses addresses) : stack_(kStackTop) {
    memory_.addRegion(kStackTop - kStackSize, kStackSize, kJunk);
    application_ = application_load(memory_, image, addresses);
}

i32 Machine::run(Address function) {
    // An activation at the bottom that belongs to no function. It gives the first call a floor to
    // be checked against, and the loop ends when it alone is left.
    activations_.assign(1, {.frame = stack_, .floor = stack_});
    call(function, 0);
    for (u64 steps = 0; activations_.size() > 1; ++steps) {
        // Remembered because the step may change next_, while a fault must name the instruction
        // that caused it.
        const u32 offset = next_;
        try {
            if (steps == kMaxSteps) machine_fault("the program does not end");
            const Instruction instruction = instruction_decode(application_.code, offset);
            // Set before the step: branches overwrite it, and a call saves it as the place to
            // return to.
            next_ = instruction.end;
            // The first method that knows the operation carries it out and the rest are skipped. A
            // step method that returns false must not have touched the stack or any other state.
            if (!stepFrame(instruction) && !stepStack(instruction) && !stepArithmetic(instruction) &&
                !stepDoubles(instruction.op) && !stepMemory(instruction) && !stepBranch(instruction) &&
                !stepCall(instruction)) {
                machine_fault("cannot run %s", instruction.name);
            }
        } catch (const MachineFault& fault) {
            machine_fault("at code offset %d: %s", offset, fault.text);
        }
    }
    // Keeps the low 32 bits, so a double result is not returned whole.
    return static_cast<i32>(result_);
}

// The stack. Whatever lies on it takes whole words.

void Machine::pushBytes(ByteView bytes) {
    // A struct of 6 bytes takes 8. The value lies at the low end of its room, and the padding
    // keeps whatever was there.
    const u32 room = roundUp(static_cast<u32>(bytes.size()), kWord);
    // Compares with the room that is left, before stack_ moves, so that the subtraction below
    // cannot run out of the region.
    if (room > stack_ - (kStackTop - kStackSize)) machine_fault("stack overflow");
    stack_ -= room;
    memory_.store(stack_, bytes);
}

ByteView Machine::popBytes(size_t count) {
    const u32 room = roundUp(static_cast<u32>(count), kWord);
    // Between stack_ and the floor lies what the current function has pushed itself. The check
    // keeps it from popping its own local variables.
    if (room > activations_.back().floor - stack_) machine_fault("more is popped than was pushed");
    // Moving the stack up also makes notes of PushUShort below the new top worthless. They are
    // dropped next, so that another value pushed at such an address is not taken for an unsigned
    // short.
    const Address top = std::exchange(stack_, stack_ + room);
    while (!unsignedShorts_.empty() && unsignedShorts_.back() < stack_) unsignedShorts_.pop_back();
    // The bytes still lie below the new top of the stack, so they must be used before another push
    // overwrites them.
    return memory_.bytes(top, count);
}

void Machine::push(u32 word) { pushBytes(bytesOf(ul32(word))); }
void Machine::pushReal(double value) { pushBytes(bytesOf(ul64(std::bit_cast<u64>(value)))); }
u32 Machine::pop() { return *popBytes(sizeof(u32)).read<ul32>(0); }
double Machine::popReal() { return std::bit_cast<double>(popBytes(sizeof(u64)).read<ul64>(0)->get()); }

bool Machine::stepStack(const Instruction& instruction) {
    const auto operand = static_cast<u32>(instruction.operand(0));
    // Popping first applies the check against the floor. The first push then puts the value back
    // where it was, and the second sets a copy below it.
    const auto duplicate = [this](size_t size) {
        const ByteView top = popBytes(size);
        pushBytes(top);
        pushBytes(top);
    };
    switch (instruction.op) {
    case Op::PushZero:
    case Op::PushChar:
    case Op::PushUChar:
    case Op::PushShort:
    case Op::PushWord:
    case Op::GlobalAddress:
    case Op::FunctionAddress: push(operand); break;
    case Op::PushUShort:
        push(operand);
        // Notes the address of the slot just pushed. storeBits needs it to tell a 16-bit mask from
        // a 32-bit one, which look alike once they are words.
        unsignedShorts_.push_back(stack_);
        break;
    case Op::PushDouble: pushReal(instruction.real); break;
    // A string constant lies within the code, so its address is the code's own plus the offset of
    // the first character.
    case Op::PushString: push(application_.codeAddress + instruction.operands[0].offset); break;
    case Op::BuiltinAddress: push(Host::builtinVariable(operand)); break;
    case Op::BuiltinFunctionAddress: push(Host::builtinFunction(operand)); break;
    case Op::DropWord: pop(); break;
    case Op::DropDouble: popReal(); break;
    case Op::DuplicateWord: duplicate(sizeof(u32)); break;
    case Op::DuplicateDouble: duplicate(sizeof(double)); break;
    case Op::DuplicateStruct: duplicate(operand); break;
    case Op::SourceFile:
    // These carry information for a debugger and change nothing here.
    case Op::SourceLine: break;
    default: return false;
    }
    return true;
}

// Arithmetic.

bool Machine::stepArithmetic(const Instruction& instruction) {
    const Op op = instruction.op;
    const auto operand = static_cast<u32>(instruction.operand(0));
    if (inFamily(op, Op::Add, Op::NotEqual) || inFamily(op, Op::DivideUnsigned, Op::RemainderUnsigned)) {
        // The right operand was pushed last and comes off first. It is popped in a statement of
        // its own to fix that order: 7, 3 and Subtract give 4.
        const u32 right = pop();
        push(*wordOperation(op, pop(), right));
        return true;
    }
    switch (op) {
    case Op::Not: push(pop() == 0); break;
    case Op::Negate: push(-pop()); break;
    case Op::AddByte: push(pop() + operand); break;
    // The byte was sign-extended when decoded, and unsigned arithmetic wraps, so subtracting -1
    // adds 1.
    case Op::SubtractByte: push(pop() - operand); break;
    case Op::MultiplyByte: push(pop() * operand); break;
    case Op::NegateDouble: pushReal(-popReal()); break;
    case Op::Convert: convert(operand); break;
    default: return false;
    }
    return true;
}

bool Machine::stepDoubles(Op op) {
    // Must be settled before the pops, as an operation of another family has to find the stack
    // unchanged.
    if (!inFamily(op, Op::AddDouble, Op::NotEqualDouble)) return false;
    const double right = popReal();
    const double left = popReal();
    switch (op) {
    case Op::AddDouble: pushReal(left + right); break;
    case Op::SubtractDouble: pushReal(left - right); break;
    case Op::MultiplyDouble: pushReal(left * right); break;
    // Has no check for zero, unlike the division of words: the quotient is then an infinity or a
    // NaN.
    case Op::DivideDouble: pushReal(left / right); break;
    case Op::GreaterDouble: push(left > right); break;
    case Op::GreaterEqualDouble: push(left >= right); break;
    case Op::LessDouble: push(left < right); break;
    case Op::LessEqualDouble: push(left <= right); break;
    case Op::EqualDouble: push(left == right); break;
    // Stands for NotEqualDouble, the one member of the family without a case. Unlike the other
    // comparisons it is true when an operand is a NaN.
    default: push(left != right); break;
    }
    return true;
}

// Takes a word as it finds it, so that one that was not narrowed to its type shows.
void Machine::convert(u32 types) {
    // Lies below the limit of i64, about 9.2e18, so the cast of a smaller value is defined. A NaN
    // fails the comparison and gives 0, as do larger values.
    constexpr double kTruncatable = 1e18;
    // The upper four bits name the target and the lower four the source: 0x62 converts a short to
    // a double.
    const u32 target = types / 16;
    const u32 source = types % 16;
    if (source == kDouble) {
        const double value = popReal();
        // Goes through 64 bits so that values above the signed range survive: 3000000000.0 gives
        // the word 0xB2D05E00, and -1.5 gives -1.
        push(narrowedTo(target, std::abs(value) < kTruncatable ? static_cast<u32>(static_cast<i64>(value)) : 0));
    } else if (target == kDouble) {
        const u32 word = pop();
        // The word 0xFFFFFFFF becomes 4294967295.0 as an unsigned long and -1.0 as any other type.
        pushReal(source == kULong ? static_cast<double>(word) : static_cast<i32>(word));
    } else {
        push(narrowedTo(target, pop()));
    }
}

// Loads and stores.

void Machine::load(Cell cell, Address address) {
    // Cells smaller than a word are extended to one by their sign. A char of 0x80 is pushed as
    // 0xFFFFFF80, an unsigned one as 0x80.
    switch (cell) {
    case Cell::Char: return push(widened<i8>(memory_.at<u8>(address)));
    case Cell::UChar: return push(memory_.at<u8>(address));
    case Cell::Short: return push(widened<i16>(memory_.at<ul16>(address)));
    case Cell::UShort: return push(memory_.at<ul16>(address));
    case Cell::Word: return pushBytes(memory_.bytes(address, sizeof(u32)));
    case Cell::Double: return pushBytes(memory_.bytes(address, sizeof(double)));
    }
}

size_t Machine::sizeOf(Cell cell) {
    // In the order of the enumerators of Cell, which index it.
    constexpr size_t kSizes[] = {1, 1, 2, 2, 4, 8};
    return kSizes[underlying(cell)];
}

// A char or short still takes a whole word off the stack, of which just the first bytes are
// stored.
void Machine::store(Cell cell, Address address) { memory_.store(address, popBytes(sizeOf(cell))); }

// Nothing is masked off the value, so that one that strays outside its field shows. The far form serves both
// sizes of unit, and only the way in which its mask was pushed tells them apart.
void Machine::storeBits(Op op) {
    // From the top down lie the address, the mask and the value.
    Address address = pop();
    // Can be asked at this point alone: with the address gone, the mask is on top, and popping the
    // mask would drop the note about it.
    const bool maskIsShort = !unsignedShorts_.empty() && unsignedShorts_.back() == stack_;
    const bool inShort = op == Op::StoreBitsShort || (op == Op::StoreBitsFar && maskIsShort);
    const u32 unitMask = inShort ? std::numeric_limits<u16>::max() : std::numeric_limits<u32>::max();
    // The mask has ones where the unit is to be kept, so its complement marks the field.
    u32 field = ~pop() & unitMask;
    // Goes byte by byte from the low end and stops when neither field nor value has bits left, so
    // the bytes beyond are not touched. In a short unit with mask 0xFF0F and value 0x50, the field
    // is 0xF0: a first byte of 0xAB becomes 0x5B, and the second is left alone.
    for (u32 value = pop() & unitMask; (field | value) != 0; field >>= 8, value >>= 8) {
        u8& byte = memory_.at<u8>(address++);
        byte = static_cast<u8>((byte & ~field) | value);
    }
}

bool Machine::stepMemory(const Instruction& instruction) {
    const Op op = instruction.op;
    const auto operand = static_cast<u32>(instruction.operand(0));
    // An operation's place in its family is the number of its cell type, so those families must
    // list their types in the order of Cell.
    const auto cellFrom = [op](Op first) { return static_cast<Cell>(rankIn(op, first)); };
    const auto builtinCell = [operand] { return Host::isDoubleVariable(operand) ? Cell::Double : Cell::Word; };
    if (inFamily(op, Op::LoadGlobalChar, Op::LoadGlobalDouble)) {
        load(cellFrom(Op::LoadGlobalChar), operand);
        return true;
    }
    if (inFamily(op, Op::LoadOffsetChar8, Op::LoadOffsetDouble16)) {
        // The forms with an 8-bit and a 16-bit offset are two runs of the same six types, so the
        // rank is counted from the start of the right run.
        load(cellFrom(op < Op::LoadOffsetChar16 ? Op::LoadOffsetChar8 : Op::LoadOffsetChar16), pop() + operand);
        return true;
    }
    switch (op) {
    case Op::LoadChar: load(Cell::Char, pop()); break;
    case Op::LoadUChar: load(Cell::UChar, pop()); break;
    case Op::LoadShort: load(Cell::Short, pop()); break;
    case Op::LoadUShort: load(Cell::UShort, pop()); break;
    case Op::LoadWord: load(Cell::Word, pop()); break;
    case Op::LoadDouble: load(Cell::Double, pop()); break;
    case Op::LoadStruct: pushBytes(memory_.bytes(pop(), operand)); break;
    case Op::LoadBuiltin: load(builtinCell(), Host::builtinVariable(operand)); break;
    case Op::StoreChar:
    // The address lies above the value. It is popped here, as an argument, before store pops the
    // value.
    case Op::StoreFarChar: store(Cell::Char, pop()); break;
    case Op::StoreShort:
    case Op::StoreFarShort: store(Cell::Short, pop()); break;
    case Op::StoreWord:
    case Op::StoreFarWord: store(Cell::Word, pop()); break;
    case Op::StoreDouble:
    case Op::StoreFarDouble: store(Cell::Double, pop()); break;
    case Op::StoreBuiltin: store(builtinCell(), Host::builtinVariable(operand)); break;
    case Op::StoreBitsWord:
    case Op::StoreBitsFar:
    case Op::StoreBitsShort: storeBits(op); break;
    case Op::StoreStruct: {
        const Address address = pop();
        // The size in the instruction is the struct's own; popBytes rounds it up to whole words,
        // as the push did.
        memory_.store(address, popBytes(operand));
        break;
    }
    default: return false;
    }
    return true;
}

Address Machine::frameAddress(i32 offset, size_t size) const {
    const Activation& activation = activations_.back();
    // One past the last byte, in 64 bits so that the sum cannot overflow.
    const i64 end = offset + static_cast<i64>(size);
    // Locals lie below the frame address, down to the floor. With 8 bytes of them, offset -8 and
    // size 8 are accepted, while offset -4 and size 8 would reach past 0 and are not.
    const bool local = end <= 0 && -offset <= i64{activation.frame - activation.floor};
    // Parameters start at kFirstParameterOffset. What lies between them and the locals belongs to
    // neither, and touching it faults.
    const bool parameter = offset >= kFirstParameterOffset &&
                           end <= kFirstParameterOffset + i64{activation.argumentWords} * kStackWordSize;
    if (!local && !parameter) machine_fault("offset %d is outside the frame", offset);
    return activation.frame + static_cast<u32>(offset);
}

bool Machine::stepFrame(const Instruction& instruction) {
    // Each cell has a load, and a store behind it.
    constexpr Cell kFrameCells[] = {Cell::Double, Cell::Word, Cell::Short, Cell::UShort, Cell::Char, Cell::UChar};
    const Op op = instruction.op;
    const i32 offset = instruction.operand(0);
    // Tested first, because FrameAddress16 stands between the 16-bit and the 8-bit forms and so
    // within the range tested next. One byte is checked, as the address alone does not tell how
    // much will be used through it.
    if (op == Op::FrameAddress8 || op == Op::FrameAddress16) {
        push(frameAddress(offset, 1));
    } else if (inFamily(op, Op::LoadFrameDouble16, Op::StoreFrameUChar8)) {
        // Loads have even ranks and stores odd ones, and half the rank picks the cell:
        // StoreFrameWord8 has rank 3, which is a store of kFrameCells[1], a word.
        const int rank = rankIn(op, op < Op::LoadFrameDouble8 ? Op::LoadFrameDouble16 : Op::LoadFrameDouble8);
        const Cell cell = kFrameCells[rank / 2];
        const Address address = frameAddress(offset, sizeOf(cell));
        rank % 2 == 0 ? load(cell, address) : store(cell, address);
    } else if (op == Op::StepFrameWord || op == Op::LoadAndStepFrameWord) {
        il32& variable = memory_.at<il32>(frameAddress(offset, sizeof(il32)));
        // Pushed before the step is added: a variable of 5 with a step of 1 leaves 5 on the stack
        // and 6 in the frame.
        if (op == Op::LoadAndStepFrameWord) pushBytes(bytesOf(variable));
        variable += instruction.operand(1);
    } else {
        return false;
    }
    return true;
}

// Control.

void Machine::branchBySwitch(const Instruction& instruction) {
    const auto value = static_cast<i32>(pop());
    const auto address = static_cast<Address>(instruction.operand(0));
    const auto table = memory_.at<SwitchTable>(address);
    const Address body = address + u32{sizeof table};
    // Stays in force when the value is out of range or missing from a sorted table.
    u16 distance = table.defaultOffset;
    const bool inRange = value >= table.lowest && value <= table.highest;
    if (inRange && instruction.op == Op::SwitchDense) {
        // A dense table has one distance for each value from the lowest on: with a lowest of 3,
        // the value 5 takes the entry at index 2, four bytes into the body.
        distance = memory_.at<ul16>(body + static_cast<u32>(sizeof(ul16) * static_cast<u32>(value - table.lowest)));
    } else if (inRange) {
        // A sorted table holds a count, then all the values, then all the distances. With a count
        // of 3 the values take 12 bytes, and the distances begin 14 bytes into the body.
        const u16 count = memory_.at<ul16>(body);
        const ByteView entries = memory_.bytes(body + u32{sizeof(ul16)}, count * (sizeof(il32) + sizeof(ul16)));
        const std::span<const il32> values = *entries.records<il32>(0, count);
        const std::span<const ul16> offsets = *entries.records<ul16>(values.size_bytes(), count);
        // Finds the first value that is not less than the one sought, which needs the values in
        // rising order.
        const auto found = std::partition_point(values.begin(), values.end(), [value](i32 v) { return v < value; });
        if (found != values.end() && *found == value) distance = offsets[static_cast<size_t>(found - values.begin())];
    }
    // The distance counts from the operand, not from the instruction's end as in other branches,
    // and being unsigned it leads forwards. With the operand at 21, a distance of 30 leads to 51.
    next_ = instruction.operands[0].offset + distance;
}

bool Machine::stepBranch(const Instruction& instruction) {
    const Op op = instruction.op;
    bool taken = true;
    if (inFamily(op, Op::SwitchSorted, Op::SwitchDense)) {
        branchBySwitch(instruction);
        return true;
    }
    if (inFamily(op, Op::JumpIfNotEqual, Op::JumpIfLessEqualUnsigned)) {
        const u32 right = pop();
        taken = *wordOperation(op, pop(), right) != 0;
    } else if (op == Op::JumpIfTrue || op == Op::JumpIfFalse) {
        taken = (pop() != 0) == (op == Op::JumpIfTrue);
    } else if (op != Op::Jump) {
        return false;
    }
    // The decoder has already turned the distance into a code offset. If the branch is not taken,
    // next_ still points behind the instruction.
    if (taken) next_ = static_cast<u32>(instruction.operand(0));
    return true;
}

// Enters a byte-code function, or runs a host function to its end. The arguments are already on
// the stack, the first one lowest.
void Machine::call(Address function, u32 words, std::optional<u32> descriptor) {
    if (words * kWord > activations_.back().floor - stack_) machine_fault("a call has more arguments than were pushed");
    // Host functions get no activation: their arguments are popped here and execution goes on
    // behind the call.
    if (function >= Host::kLowestAddress) {
        result_ = host_.call(function, {stack_, words, descriptor});
        popBytes(words * kWord);
        return;
    }
    // An address below the code wraps around to a huge offset, for which there is no header to
    // read.
    const u32 offset = function - application_.codeAddress;
    const auto header = application_.code.read<ByteCodeFunctionHeader>(offset);
    // A descriptor is accepted for host functions alone.
    if (descriptor || !header) machine_fault("cannot call %x in this way", function);
    // Limits the frame before its size is multiplied and allocated; pushBytes then checks the room
    // that is really left.
    if (header->frameWords > kStackSize / kWord) machine_fault("stack overflow");

    // Chosen so that the first argument, now at stack_, lies at kFirstParameterOffset from the
    // frame address.
    const Address frame = stack_ - kFirstParameterOffset;
    pushBytes(std::vector<u8>(kFirstParameterOffset + header->frameWords * kWord, kJunk));
    // Recorded after the locals are pushed, so the floor lies just below them, and before next_
    // changes, so the return offset is still the caller's.
    activations_.push_back({frame, stack_, words, next_});
    next_ = offset + u32{sizeof *header};
}

void Machine::leave(CallResult result) {
    const Activation finished = activations_.back();
    // The return instruction has popped its result by now, so anything else left shows that pushes
    // and pops did not balance.
    if (stack_ != finished.floor) machine_fault("%d bytes are left on the stack", finished.floor - stack_);
    activations_.pop_back();
    // Drops locals, linkage and arguments at once, which puts the stack back where it was before
    // the arguments were pushed.
    stack_ = finished.frame + kFirstParameterOffset + finished.argumentWords * kWord;
    next_ = finished.returnOffset;
    result_ = result;
}

bool Machine::stepCall(const Instruction& instruction) {
    const auto first = static_cast<u32>(instruction.operand(0));
    const auto second = static_cast<u32>(instruction.operand(1));
    switch (instruction.op) {
    case Op::Call: call(first, instruction.argumentWords()); break;
    // The function's address lies above the arguments, so it has to come off before call counts
    // them.
    case Op::CallIndirect: call(pop(), instruction.argumentWords()); break;
    case Op::CallBuiltin: call(Host::builtinFunction(first), instruction.argumentWords()); break;
    case Op::CallBuiltinHigh: call(Host::builtinFunction(first), instruction.argumentWords(), second); break;
    case Op::CallNative: call(first, instruction.argumentWords(), second); break;
    case Op::CallNativeIndirect: call(pop(), instruction.argumentWords(), first); break;
    case Op::ReturnVoid: leave(0); break;
    case Op::ReturnChar: leave(widened<i8>(pop())); break;
    case Op::ReturnUChar: leave(widened<u8>(pop())); break;
    case Op::ReturnShort: leave(widened<i16>(pop())); break;
    case Op::ReturnUShort: leave(widened<u16>(pop())); break;
    case Op::ReturnWord: leave(pop()); break;
    // result_ carries the bits of the double unchanged, and ResultDouble turns them back.
    case Op::ReturnDouble: leave(std::bit_cast<CallResult>(popReal())); break;
    // Narrows again although the byte-code returns have done so, because a host function's result
    // arrives in result_ as it is.
    case Op::ResultChar: push(widened<i8>(result_)); break;
    case Op::ResultUChar: push(widened<u8>(result_)); break;
    case Op::ResultShort: push(widened<i16>(result_)); break;
    case Op::ResultUShort: push(widened<u16>(result_)); break;
    case Op::ResultWord: push(static_cast<u32>(result_)); break;
    case Op::ResultDouble: pushReal(std::bit_cast<double>(result_)); break;
    default: return false;
    }
    return true;
}

}  // namespace qrx::test
