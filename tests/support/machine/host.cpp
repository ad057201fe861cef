/*
 * Answers calls and name lookups for code that runs in the test machine. A function has no code in
 * memory, only an address made from its number; call finds the table entry with that address and
 * runs it on a Frame, which hands out the arguments in order. Variables are real memory, set up by
 * the constructor. Loading uses lookUp to turn names into the same addresses, so both sides depend
 * on the one table.
 */
#include "support/machine/host.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "objfmt/bytecode.h"
#include "support/machine/fault.h"
#include "tools/tool_msg.h"

namespace qrx::test {

namespace {

constexpr Address kFunctions = Host::kLowestAddress;
constexpr Address kVariables = kFunctions + 0x100000;
constexpr Address kHeap = kVariables + 0x100000;
// Each variable has 512 bytes, so number 256 lies at kVariables + 0x20000.
constexpr u32 kVariableRoom = 512;

// Natives are numbered behind the built-ins.
constexpr u32 kFirstNativeFunction = 0x10000;
// Has to stay the highest variable number, as the constructor sizes the region by it.
constexpr u32 kNativeCounter = 256;
constexpr u32 kPi = 3;

// One call, as the function sees it.
struct Frame {
    // Moves on by the size of the record: 4 bytes for a word, 8 for a double. Reading the wrong
    // type shifts every later argument.
    template <DiskRecord Record>
    Record take() {
        if (end - next < sizeof(Record)) machine_fault("a host function misses an argument");
        return memory.at<Record>(std::exchange(next, next + u32{sizeof(Record)}));
    }

    u32 word() { return take<ul32>(); }
    double real() { return std::bit_cast<double>(take<ul64>().get()); }
    std::string text() { return std::string(memory.text(word())); }

    // Every block is a region of its own, so that running over its end is a fault.
    Address allocate(u32 size, u8 filler) {
        // The gap of kVariableRoom belongs to no region, so a block of 100 bytes puts the next one
        // 612 further on. Addresses are not used again.
        memory.addRegion(heapTop, size, filler);
        return std::exchange(heapTop, heapTop + size + kVariableRoom);
    }

    Memory& memory;
    Address& heapTop;
    Address next;
    Address end;
};

CallResult realResult(double value) { return std::bit_cast<CallResult>(value); }

// The letter of each conversion decides how much is taken: two words for a floating-point letter,
// one for others, none for "%%". For "%d %f" that is 4 bytes and then 8.
std::string formatted(Frame& frame) {
    const std::string format = frame.text();
    StringSink sink;
    for (std::string_view rest = format; !rest.empty();) {
        sink.write(strUtil_takeWhile(rest, [](char c) { return c != '%'; }));
        if (rest.empty()) break;
        const Conversion conversion = text_scanConversion(rest);
        rest.remove_prefix(conversion.length);
        if (conversion.letter == '%') {
            sink.write("%");
        } else if (conversion.letter == 's') {
            text_formatField(sink, conversion, frame.text());
        } else if (std::string_view("eEfgG").find(conversion.letter) != std::string_view::npos) {
            text_formatField(sink, conversion, frame.real());
        } else {
            text_formatField(sink, conversion, frame.word());
        }
    }
    return sink.text;
}

CallResult printText(Frame& frame) {
    const std::string text = formatted(frame);
    stream_out().write(text);
    return text.size();
}

CallResult storeText(Frame& frame) {
    // Taken first, because formatted reads the format and all that follows it.
    const Address destination = frame.word();
    const std::string text = formatted(frame);
    // Stores the closing zero too but does not count it: "ab" writes 3 bytes and returns 2.
    frame.memory.store(destination, bytesOfText({text.c_str(), text.size() + 1}));
    return text.size();
}

CallResult copyBytes(Frame& frame) {
    const Address destination = frame.word();
    const Address source = frame.word();
    frame.memory.store(destination, frame.memory.bytes(source, frame.word()));
    return destination;
}

CallResult compareBytes(Frame& frame) {
    const Address first = frame.word();
    const Address second = frame.word();
    const u32 count = frame.word();
    const int order = frame.memory.bytes(first, count).chars().compare(frame.memory.bytes(second, count).chars());
    // Reduced to -1, 0 or 1. The cast to u32 keeps -1 within one word, as 0xFFFFFFFF, instead of
    // filling all 64 bits.
    return static_cast<u32>(std::clamp(order, -1, 1));
}

// Text without a leading number gives 0.
CallResult toLong(Frame& frame) { return static_cast<u32>(strUtil_leadingInteger(frame.text()).value_or(0)); }

CallResult plotLine(Frame& frame) {
    // Read in a statement of its own, since C++ leaves open the order in which the arguments of
    // one call are evaluated.
    const u32 x = frame.word();
    toolMsg_printOut("plotter: %d,%d\n", x, frame.word());
    return 0;
}

CallResult scale(Frame& frame) {
    const double value = frame.real();
    return realResult(value * static_cast<i32>(frame.word()));
}

struct HostFunction {
    u32 number;
    std::string_view name;
    u32 descriptor;
    CallResult (*run)(Frame&);
};

// Fills blocks from malloc, so they do not start as zeros the way those from calloc do.
constexpr u8 kFreshHeap = 0xCD;

constexpr HostFunction kHostFunctions[] = {
    {0, "sprintf", 0x80000000, storeText},
    {1, "printf", 0x80000000, printText},
    {256, "malloc", 0x80000002, [](Frame& f) -> CallResult { return f.allocate(f.word(), kFreshHeap); }},
    {257, "calloc", 0x8000000A, [](Frame& f) -> CallResult { return f.allocate(f.word() * f.word(), 0); }},
    {258, "free", 0x80000002, [](Frame&) -> CallResult { return 0; }},
    {512, "memcpy", 0x8000002A, copyBytes},
    {513, "memmove", 0x8000002A, copyBytes},
    {514, "memcmp", 0x8000002A, compareBytes},
    {1024, "atof", 0xC0000002, [](Frame& f) { return realResult(std::strtod(f.text().c_str(), nullptr)); }},
    {1025, "atoi", 0x80000002, toLong},
    {1026, "atol", 0x80000002, toLong},
    {1792, "sin", 0xC0000003, [](Frame& f) { return realResult(std::sin(f.real())); }},
    {1793, "cos", 0xC0000003, [](Frame& f) { return realResult(std::cos(f.real())); }},
    {kFirstNativeFunction, "nativeAdd", 0x8000000A, [](Frame& f) -> CallResult { return f.word() + f.word(); }},
    {kFirstNativeFunction + 1, "nativeScale", 0xC000000B, scale},
    {kFirstNativeFunction + 2, "plotter_lineTo", 0x8000000A, plotLine},
};

}  // namespace

Host::Host(Memory& memory) : memory_(memory), heapTop_(kHeap) {
    memory.addRegion(kVariables, (kNativeCounter + 1) * kVariableRoom);
    memory.at<ul64>(builtinVariable(kPi)) = realResult(std::numbers::pi);
    memory.at<ul32>(builtinVariable(kNativeCounter)) = 42;
}

Address Host::builtinFunction(u32 number) { return kFunctions + number; }
Address Host::builtinVariable(u32 number) { return kVariables + number * kVariableRoom; }
bool Host::isDoubleVariable(u32 number) { return number == kPi; }

// Functions are searched before variables, and the match is exact, including case.
Address Host::lookUp(std::string_view name) {
    constexpr std::pair<std::string_view, u32> kNamedVariables[] = {
        {"fc_pi", kPi}, {"qrxErrno", 58}, {"extendedCommandString", 119}, {"nativeCounter", kNativeCounter}};
    for (const HostFunction& function : kHostFunctions) {
        if (function.name == name) return builtinFunction(function.number);
    }
    for (const auto& [variable, number] : kNamedVariables) {
        if (variable == name) return builtinVariable(number);
    }
    machine_fault("the machine has no %s", name);
}

CallResult Host::call(Address address, const HostCall& call) {
    for (const HostFunction& function : kHostFunctions) {
        if (builtinFunction(function.number) != address) continue;
        // A call without a descriptor is let through; one that has it must match the table in
        // every bit.
        if (call.descriptor && *call.descriptor != function.descriptor) {
            machine_fault("%s is called with the descriptor %08x", function.name, *call.descriptor);
        }
        // The end follows from the number of words passed, so a function that takes more than it
        // was given faults in take.
        Frame frame{memory_, heapTop_, call.arguments, call.arguments + call.words * kStackWordSize};
        return function.run(frame);
    }
    machine_fault("the machine has no host function at %x", address);
}

}  // namespace qrx::test
