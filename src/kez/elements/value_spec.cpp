#include "kez/elements/value_spec.h"

#include <algorithm>
#include <array>
#include <optional>

#include "kez/elements/dgn_word.h"

namespace qrx::kez {
namespace {

// The bytes of a value as they are stored.
class StoredBytes {
public:
    explicit StoredBytes(const ValueSpec& spec) {
        switch (spec.kind) {
        case ValueKind::Integer: setInteger(spec); break;
        case ValueKind::Floating: set(DgnDouble(spec.floating)); break;
        case ValueKind::Rad50: words_.assign(spec.rad50.begin(), spec.rad50.end()); break;
        case ValueKind::Text: break;
        }
    }

    ByteView view() const { return size_ > 0 ? ByteView(number_.data(), size_) : ByteView(bytesOfAll(words_)); }

private:
    void setInteger(const ValueSpec& spec) {
        switch (spec.part) {
        case ValuePart::Word: set(ul16(static_cast<u16>(spec.integer))); break;
        case ValuePart::High:
        case ValuePart::Low: set(static_cast<u8>(spec.integer)); break;
        case ValuePart::Swap: set(DgnLong(spec.integer)); break;
        case ValuePart::Long: set(il32(spec.integer)); break;
        }
    }

    template <DiskRecord Number>
    void set(const Number& number) {
        size_ = sizeof number;
        std::copy_n(bytesOf(number).begin(), size_, number_.begin());
    }

    std::array<u8, sizeof(DgnDouble)> number_{};
    size_t size_ = 0;
    std::vector<ul16> words_;
};

// Where the value's bytes lie in the region; none when they, or the word that the user named, reach outside.
template <typename View>
std::optional<View> placeOf(View region, const ValueSpec& spec, size_t size) {
    const u64 offset = u64{spec.firstWord - 1} * kWordSize;
    if (spec.firstWord == 0 || !region.contains(offset, kWordSize)) return std::nullopt;
    const bool isHighByte = spec.kind == ValueKind::Integer && spec.part == ValuePart::High;
    return region.slice(offset + (isHighByte ? 1 : 0), size);
}

}  // namespace

bool dgnWord_testValue(std::span<const u8> region, const ValueSpec& spec) {
    const StoredBytes value(spec);
    const std::optional<ByteView> place = placeOf(ByteView(region), spec, value.view().size());
    if (!place || spec.kind == ValueKind::Text) return false;

    // A stored double has more bits than the user's, so these two are compared as numbers.
    if (spec.kind == ValueKind::Floating) return place->at<DgnDouble>(0)->get() == spec.floating;
    return std::equal(place->begin(), place->end(), value.view().begin());
}

StoreResult dgnWord_storeValue(std::span<u8> region, const ValueSpec& spec) {
    const StoredBytes value(spec);
    const std::optional<MutableByteView> place = placeOf(MutableByteView(region), spec, value.view().size());
    if (!place) return StoreResult::Outside;
    if (spec.kind == ValueKind::Text) return StoreResult::NothingToStore;
    std::copy_n(value.view().begin(), place->size(), place->begin());
    return StoreResult::Stored;
}

}  // namespace qrx::kez
