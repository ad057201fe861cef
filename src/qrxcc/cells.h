// The sizes in which the machine moves a value, and the instructions that it has for each.
#pragma once

#include "frontend/types.h"
#include "objfmt/bytecode.h"

namespace qrx::cc {

// An instruction with an offset of one byte, and the same with one of two.
struct OpPair {
    Op narrow;
    Op wide;
};

struct Cell {
    Op load;  // these four pop an address
    OpPair loadAtOffset;
    Op store;
    Op storeFar;
    Op loadGlobal;
    OpPair loadFrame;
    OpPair storeFrame;
    Op giveResult;
    Op takeResult;
};

// clang-format off
inline constexpr Cell kCharCell{
    Op::LoadChar, {Op::LoadOffsetChar8, Op::LoadOffsetChar16}, Op::StoreChar, Op::StoreFarChar, Op::LoadGlobalChar,
    {Op::LoadFrameChar8, Op::LoadFrameChar16}, {Op::StoreFrameChar8, Op::StoreFrameChar16},
    Op::ReturnChar, Op::ResultChar};
inline constexpr Cell kUCharCell{
    Op::LoadUChar, {Op::LoadOffsetUChar8, Op::LoadOffsetUChar16}, Op::StoreChar, Op::StoreFarChar, Op::LoadGlobalUChar,
    {Op::LoadFrameUChar8, Op::LoadFrameUChar16}, {Op::StoreFrameUChar8, Op::StoreFrameUChar16},
    Op::ReturnUChar, Op::ResultUChar};
inline constexpr Cell kShortCell{
    Op::LoadShort, {Op::LoadOffsetShort8, Op::LoadOffsetShort16}, Op::StoreShort, Op::StoreFarShort,
    Op::LoadGlobalShort, {Op::LoadFrameShort8, Op::LoadFrameShort16}, {Op::StoreFrameShort8, Op::StoreFrameShort16},
    Op::ReturnShort, Op::ResultShort};
inline constexpr Cell kUShortCell{
    Op::LoadUShort, {Op::LoadOffsetUShort8, Op::LoadOffsetUShort16}, Op::StoreShort, Op::StoreFarShort,
    Op::LoadGlobalUShort, {Op::LoadFrameUShort8, Op::LoadFrameUShort16},
    {Op::StoreFrameUShort8, Op::StoreFrameUShort16}, Op::ReturnUShort, Op::ResultUShort};
inline constexpr Cell kWordCell{
    Op::LoadWord, {Op::LoadOffsetWord8, Op::LoadOffsetWord16}, Op::StoreWord, Op::StoreFarWord, Op::LoadGlobalWord,
    {Op::LoadFrameWord8, Op::LoadFrameWord16}, {Op::StoreFrameWord8, Op::StoreFrameWord16},
    Op::ReturnWord, Op::ResultWord};
inline constexpr Cell kDoubleCell{
    Op::LoadDouble, {Op::LoadOffsetDouble8, Op::LoadOffsetDouble16}, Op::StoreDouble, Op::StoreFarDouble,
    Op::LoadGlobalDouble, {Op::LoadFrameDouble8, Op::LoadFrameDouble16},
    {Op::StoreFrameDouble8, Op::StoreFrameDouble16}, Op::ReturnDouble, Op::ResultDouble};
// clang-format on

// A bit field is moved as its whole unit.
constexpr const Cell& cell_ofType(TypeCode code) {
    switch (code) {
    case TypeCode::Char: return kCharCell;
    case TypeCode::Void:  // an object of it has one byte
    case TypeCode::UnsignedChar: return kUCharCell;
    case TypeCode::Short: return kShortCell;
    case TypeCode::BitField16:
    case TypeCode::UnsignedShort: return kUShortCell;
    case TypeCode::Double: return kDoubleCell;
    default: return kWordCell;
    }
}

constexpr const Cell& cell_ofResult(TypeCode code) { return code == TypeCode::Void ? kWordCell : cell_ofType(code); }

// The cell that a structure of this size fills exactly, if there is one.
constexpr const Cell* cell_ofSize(i32 size) {
    switch (size) {
    case sizeof(u8): return &kUCharCell;
    case sizeof(u16): return &kUShortCell;
    case sizeof(u32): return &kWordCell;
    case sizeof(double): return &kDoubleCell;
    default: return nullptr;
    }
}

}  // namespace qrx::cc
