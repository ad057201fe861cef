// Turns arrays of numbers from one platform's encoding into another's.
//
// Each routine works on as many whole items as its bytes hold. The copying forms allow the two to be the same array.
#pragma once

#include <bit>

#include "tools/bytes.h"

namespace qrx {

// 16-bit items: bytes 1 0.
void dataFmt_swap16(MutableByteView to, ByteView from);
inline void dataFmt_swapShorts(MutableByteView items) { dataFmt_swap16(items, items); }

// 32-bit items: bytes 3 2 1 0.
void dataFmt_swap32(MutableByteView to, ByteView from);
inline void dataFmt_reverseLongs(MutableByteView items) { dataFmt_swap32(items, items); }

// 32-bit items: bytes 2 3 0 1.
void dataFmt_copySwapLongHalves(MutableByteView to, ByteView from);
inline void dataFmt_swapHalves(MutableByteView items) { dataFmt_copySwapLongHalves(items, items); }

// 32-bit items: bytes 1 0 3 2.
void dataFmt_copySwapLongBytePairs(MutableByteView to, ByteView from);

// 64-bit items: all bytes reversed.
void dataFmt_copyReverseDoubles(MutableByteView to, ByteView from);
inline void dataFmt_reverseDoubles(MutableByteView items) { dataFmt_copyReverseDoubles(items, items); }

// Between little-endian IEEE doubles and VAX D ones.
void dataFmt_copyIeeeToVaxD(MutableByteView to, ByteView from);
void dataFmt_copyVaxDToIeee(MutableByteView to, ByteView from);
inline void dataFmt_ieeeToVaxD(MutableByteView items) { dataFmt_copyIeeeToVaxD(items, items); }
inline void dataFmt_vaxDToIeee(MutableByteView items) { dataFmt_copyVaxDToIeee(items, items); }

// Single values. The flip is of the top bit, which makes unsigned order out of signed order.
constexpr u32 kTopBit32 = 0x80000000;
constexpr u32 dataFmt_swapHalves1(u32 value) { return std::rotl(value, 16); }
constexpr u32 dataFmt_flipSwap32(u32 value) { return dataFmt_swapHalves1(value ^ kTopBit32); }
constexpr u32 dataFmt_swapFlip32(u32 value) { return dataFmt_swapHalves1(value) ^ kTopBit32; }

// Shift a number of many words, the least significant first, by one bit.
void dataFmt_shiftRight1(std::span<u16> words);
void dataFmt_shiftLeft1(std::span<u16> words);

}  // namespace qrx
