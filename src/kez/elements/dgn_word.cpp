#include "kez/elements/dgn_word.h"

#include <vector>

#include "kez/support/rad50.h"
#include "tools/str_util.h"
#include "tools/text_format.h"

namespace qrx::kez {
namespace {

// Widens the axes that the point has.
template <typename AnyPoint>
void extend(Range& range, const AnyPoint& point) {
    if (range_isGap(point)) return;
    for (size_t axis = 0; axis < point.size(); ++axis) {
        range.low[axis] = std::min<i32>(range.low[axis], point[axis]);
        range.high[axis] = std::max<i32>(range.high[axis], point[axis]);
    }
}

}  // namespace

Range dgnWord_rangeOfPoints2d(std::span<const DgnPoint2d> points, const Range& depth) {
    Range range = kEmptyRange;
    for (const DgnPoint2d& point : points) extend(range, point);
    range.low[kZ] = depth.low[kZ];
    range.high[kZ] = depth.high[kZ];
    return range;
}

Range dgnWord_rangeOfPoints3d(std::span<const DgnPoint3d> points) {
    Range range = kEmptyRange;
    for (const DgnPoint3d& point : points) extend(range, point);
    return range;
}

void dgnWord_extendRange3d(Range& range, const Point& point) { extend(range, point); }

std::string dgnWord_getRad50Text(std::span<const ul16> words) {
    std::string text;
    for (const u16 word : words) text += rad50_unpack({&word, 1});
    text.resize(strUtil_trimTrailingBlanks(text).size());
    return text;
}

void dgnWord_putRad50Text(std::span<ul16> words, std::string_view text) {
    std::vector<u16> packed = rad50_pack(text);
    packed.resize(words.size());
    std::copy(packed.begin(), packed.end(), words.begin());
}

std::string dgnWord_getFileSpec(const DgnFileSpec& spec) {
    if (spec.name.front() == 0) return {};
    return text_format("%s:[%d,%d]%s.%s", dgnWord_getRad50Text(spec.device), spec.group, spec.member,
                       dgnWord_getRad50Text(spec.name), dgnWord_getRad50Text(spec.extension));
}

}  // namespace qrx::kez
