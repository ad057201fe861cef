// A machine that runs the byte-code of a linked application, so that tests can check what a program computes.
//
// It is stricter than the host needs to be. A function must keep within the frame that its header asks for, must pop
// nothing that it did not push, and must leave nothing on the stack but its result. Fresh frames are filled with junk.
#pragma once

#include <optional>
#include <vector>

#include "support/machine/application.h"
#include "support/machine/host.h"
#include "support/machine/instruction.h"

namespace qrx::test {

class Machine {
public:
    explicit Machine(ByteView image, SegmentAddresses addresses = {});

    const Application& application() const { return application_; }

    // Runs a function without arguments to its end. Answers the word that it returns, or 0.
    i32 run(Address function);

private:
    // The order of the six in every family of loads.
    enum class Cell { Char, UChar, Short, UShort, Word, Double };

    struct Activation {
        Address frame = 0;
        Address floor = 0;  // of the locals; the evaluation stack grows down from here
        u32 argumentWords = 0;
        u32 returnOffset = 0;
    };

    bool stepStack(const Instruction& instruction);
    bool stepArithmetic(const Instruction& instruction);
    bool stepDoubles(Op op);
    bool stepMemory(const Instruction& instruction);
    bool stepFrame(const Instruction& instruction);
    bool stepBranch(const Instruction& instruction);
    bool stepCall(const Instruction& instruction);

    void push(u32 word);
    void pushReal(double value);
    void pushBytes(ByteView bytes);
    u32 pop();
    double popReal();
    ByteView popBytes(size_t count);

    static size_t sizeOf(Cell cell);
    void load(Cell cell, Address address);
    void store(Cell cell, Address address);
    void storeBits(Op op);
    Address frameAddress(i32 offset, size_t size) const;
    void convert(u32 types);
    void branchBySwitch(const Instruction& instruction);

    void call(Address function, u32 words, std::optional<u32> descriptor = std::nullopt);
    void leave(CallResult result);

    Memory memory_;
    Host host_{memory_};
    Application application_;
    std::vector<Activation> activations_;
    Address stack_;
    std::vector<Address> unsignedShorts_;  // the words of the stack that PushUShort has pushed, the topmost last
    u32 next_ = 0;                         // code offset of the next instruction
    CallResult result_ = 0;
};

}  // namespace qrx::test
