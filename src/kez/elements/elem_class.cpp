/*
 * Implements what element classes share: showing, searching, counting, checking and changing one
 * element. The class objects keep just their descriptor; the element comes in as an
 * ElementContext, and its DesignFile is reached through that. Larger operations such as verify and
 * fix run a fixed sequence and call virtual steps, among them checkNesting, checkSize and
 * checkRange, so a derived class can replace one step and keep the rest. Setters alter the
 * context, and the change reaches the file through write, replace or writeAndReload. Repairs ask
 * the same checks as verify and act on what these return.
 */
#include "kez/elements/elem_class.h"

#include <vector>

#include "kez/elements/base_texts.h"
#include "kez/elements/design_file.h"
#include "kez/elements/value_format.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

// The types of the elements that a file must begin with.
constexpr std::array<int, 3> kDesignFileOpening{kDesignHeaderType, kDigitizerType, kLevelSymbologyType};
constexpr std::array<int, 1> kCellLibraryOpening{kGroupDataType};

// Shows the complex bit, the depth and the reserved bit. In the first element the complex bit means three dimensions.
std::string nestMarker(const ElementContext& element) {
    const bool reserved = element.isReserved();
    if (element.isNested()) {
        // Brackets mean that the component has its complex bit, dashes that it lacks it: at depth
        // 2 the marker is "(2)" or "-2-".
        return text_format(element.isComplex() ? "(%d)%s" : "-%d-%s", element.nestDepth(), reserved ? "R" : "");
    }
    if (element.isComplex() && element.number() == 1) return text_format("3D%c", reserved ? ' ' : '-');
    return text_format(element.isComplex() ? " C%c" : "  %c", reserved ? 'R' : ' ');
}

// Asks the same question as checkLength but reports nothing, for openVerify and quickCheck.
bool hasSoundLength(const ElementContext& element) {
    return element.wordsToFollow() >= kMinWordsToFollow && element.wordsToFollow() <= kMaxWordsToFollow;
}

VerifyVerdict checkLength(const ElementContext& element) {
    VerifyVerdict verdict;
    const u32 words = element.wordsToFollow();
    if (words < kMinWordsToFollow) verdict.report(kDgn<"WTFSMALL">, words);
    if (words > kMaxWordsToFollow) verdict.report(kDgn<"WTFLARGE">, words);
    return verdict;
}

VerifyVerdict checkFileOpening(const ElementContext& element) {
    const auto opening = element.inCellLibrary() ? std::span<const int>(kCellLibraryOpening) : kDesignFileOpening;
    // Element numbers start at 1, so element 2 is compared with opening[1]. Elements past the end
    // of the list are not judged here, and a mismatch reports the type that was expected.
    const u32 place = element.number() - 1;
    VerifyVerdict verdict;
    if (place < opening.size() && element.type() != opening[place]) verdict.report(kDgn<"FHDRMIS">, opening[place]);
    return verdict;
}

bool isUnwantedType(const ElementContext& element, const VerifySettings& settings) {
    // The set of types counts for nothing unless checksTypes is on.
    return settings.checksTypes && !bitVec_test(settings.types, static_cast<size_t>(element.type()));
}

bool matchStatus(const ElementContext& element, const StatusSet& status) {
    // Deleted or active and complex or simple are two separate questions, and both must be
    // answered yes. A deleted simple element needs status.deleted and status.simple; if neither
    // flag of a pair is set, no element matches.
    return (element.isDeleted() ? status.deleted : status.active) &&
           (element.isComplex() ? status.complex : status.simple);
}

constexpr u16 kStatusBits = ElementPrefix::kDeletedBit | ElementPrefix::kComplexBit;

// Each pair of flags decides one bit: active clears the deleted bit, deleted alone sets it, and
// neither keeps what the element has. Active wins when both are given. Simple and complex decide
// the complex bit in the same way.
u16 statusBits(const ElementContext& element, const StatusSet& status) {
    const bool deleted = !status.active && (status.deleted || element.isDeleted());
    const bool complex = !status.simple && (status.complex || element.isComplex());
    return static_cast<u16>((deleted ? ElementPrefix::kDeletedBit : 0) | (complex ? ElementPrefix::kComplexBit : 0));
}

bool setStatus(ElementContext& element, const StatusSet& status) {
    return element.setIdentity(kStatusBits, statusBits(element, status));
}

bool setCoordinate(ElementContext& element, Point Range::*corner, Axis axis, i32 value) {
    // The range is copied, changed in one coordinate of one corner and stored whole, so the other
    // five coordinates go back as they were read.
    Range range = element.getRange();
    (range.*corner)[axis] = value;
    return element.setRange(range);
}

// A header whose words in description are a little too large reaches into the element behind its last component.
bool straddlesHeaderEnd(const ElementContext& element) {
    // Compares the depth at the element's last byte with the number of headers round the element.
    // With two headers round it and a depth of 1 at the last byte, the inner header ends inside
    // the element.
    return element.isNested() && designFile_enclosingDepth(element, element.end() - 1) < element.enclosing().size();
}

}  // namespace

// Works on a copy and leaves the element alone. A number out of range, or a field that does not
// touch these words, returns the prefix as it was.
ElementPrefix ehdr_prefixAfter(const ElementContext& element, const Modification& change) {
    ElementPrefix prefix = element.as<ElementPrefix>();
    const auto replaceBits = [&prefix](u16 mask, u16 bits) {
        prefix.identity = static_cast<u16>((prefix.identity & ~mask) | bits);
    };
    const i32 number = change.number;
    switch (change.field) {
    case ModifyField::Level:
        // The unsigned cast rejects negative numbers with the same comparison: -1 becomes
        // 4294967295.
        if (static_cast<u32>(number) < kLevelCount) replaceBits(ElementPrefix::kLevelMask, static_cast<u16>(number));
        break;
    case ModifyField::Status: replaceBits(kStatusBits, statusBits(element, change.status)); break;
    case ModifyField::Length:
        if (static_cast<u32>(number) <= kMaxWordsToFollow) prefix.wordsToFollow = static_cast<u16>(number);
        break;
    default: break;
    }
    return prefix;
}

u32 EHdr::dataSize(const ElementContext& element) const {
    // A descriptor size of 0 means that the size varies. The stored end is then taken as the right
    // one, so checkSize finds no difference unless a class overrides dataSize.
    const u32 fixed = fixedDataSize(element);
    return fixed != 0 ? fixed : dataEnd(element);
}

// ---- Showing ----

std::string EHdr::displayName(const ElementContext&) const { return std::string(name()); }

void EHdr::print(const ElementContext& element, const DisplaySettings& settings) const {
    const std::string_view level = levelName(element);
    term_output(kEHdr<"HEADER">, element.number(), msgFac_text(element.isDeleted() ? kEHdr<"DEL"> : kEHdr<"ACT">),
                text_format(isComplexHeader() ? "#%d#" : "(%d)", element.type()), displayName(element),
                nestMarker(element), element.level(), level.empty() ? "" : text_format("(%s)", level));
    if (settings.shows(Qualifier::Position)) {
        const u32 offset = element.offset();
        term_output(kEHdr<"WTF">, element.wordsToFollow(), element_blockAt(offset), element_wordAt(offset), offset);
    }
}

void EHdr::display(const ElementContext& element) const {
    print(element, element.file().display);
    printData(element, element.file().display);
}

void EHdr::dump(const ElementContext& element) const {
    DesignFile& file = element.file();
    const u32 offset = element.offset();
    term_output(kEHdr<"DUMP">, element.number(), element_blockAt(offset), element_wordAt(offset), offset);

    // The element may be longer than its context.
    std::vector<u8> bytes(std::min(element.size(), file.size - offset));
    if (const CondValue status = designFile_readBytes(file, offset, bytes); !status.ok()) return msgFac_signal(status);
    valFmt_wordsIndexed(bytes, file.display.radix);
}

// ---- Searching and counting ----

bool EHdr::meets(const ElementContext& element, const SearchCriteria& criteria) const {
    // Every class answers a search for the status alone, the one that is set when none is, as an element header does.
    if (criteria.mask == Criterion::Status) return matchStatus(element, criteria.status);
    // A criterion that the class does not handle makes the element fail instead of being ignored.
    // The search modes are exempt, since they are no property of an element. A class that tests
    // more in match must also name it in handledCriteria.
    return !criteria.mask.has(~(handledCriteria() | kSearchModes)) && match(element, criteria);
}

Criteria EHdr::handledCriteria() const {
    return {Criterion::Nest, Criterion::Status, Criterion::Type, Criterion::Level, Criterion::Element};
}

bool EHdr::match(const ElementContext& element, const SearchCriteria& criteria) const {
    // The element value is looked for up to dataEnd, so bytes that a class places behind its data
    // are not searched.
    return criteria.admits(Criterion::Nest, criteria.nests, static_cast<int>(element.nestDepth())) &&
           criteria.admits(Criterion::Type, criteria.types, element.type()) &&
           criteria.admits(Criterion::Level, criteria.levels, element.level()) &&
           (!criteria.asks(Criterion::Status) || matchStatus(element, criteria.status)) &&
           (!criteria.asks(Criterion::Element) ||
            dgnWord_testValue(element.bytes(0, dataEnd(element)), criteria.elementValue));
}

// Deleted elements count in the totals too: five elements of a type, two of them deleted, give a
// count of 5 and deleted 2. The type is used directly as the index into perType.
void EHdr::statistics(const ElementContext& element, ElementStatistics& totals) const {
    const auto type = static_cast<size_t>(element.type());
    bitVec_set(totals.types, type);
    bitVec_set(totals.levels, static_cast<size_t>(element.level()));
    ++totals.count;
    totals.bytes += element.size();

    ElementStatistics::PerType& ofType = totals.perType[type];
    ++ofType.count;
    if (element.isDeleted()) ++ofType.deleted;
    ofType.bytes += element.size();
}

std::optional<i32> EHdr::getField(const ElementContext& element, FieldCode code) {
    switch (code) {
    case FieldCode::Size: return element.size();
    case FieldCode::Level: return element.level();
    case FieldCode::RawLevel: return element.rawLevel();
    case FieldCode::Type: return element.type();
    case FieldCode::WordsToFollow: return element.wordsToFollow();
    case FieldCode::Complex: return element.isComplex();
    case FieldCode::Deleted: return element.isDeleted();
    case FieldCode::Reserved: return element.isReserved();
    }
    // An unknown code gives no value, which keeps it apart from a field whose value is 0.
    return std::nullopt;
}

// ---- Checking ----

VerifyVerdict EHdr::verify(const ElementContext& element, const VerifySettings& settings) const {
    VerifyVerdict verdict;
    if (element.isDeleted()) {
        // A deleted element outside a complex one is passed over with IGELEM. Inside one it is
        // reported as a problem. Either way the remaining checks are skipped.
        if (!element.isNested()) return kDgn<"IGELEM">;
        verdict.report(kDgn<"EDELCMPX">);
        return verdict;
    }

    if (isUnwantedType(element, settings)) verdict.report(kDgn<"ETYPUSER">, element.type());
    verdict.raise(checkFileOpening(element));

    const NestingCheck nesting = checkNesting(element);
    verdict.raise(nesting.verdict);
    // The descriptor's nesting rule is applied here just when checkNesting has not judged the
    // place already; otherwise the same problem would be told twice.
    if (!nesting.placeJudged && descriptor_.nesting == Nesting::Required && !element.isNested()) {
        verdict.report(kDgn<"NESTREQD">);
    }
    if (!nesting.placeJudged && descriptor_.nesting == Nesting::Never && element.isNested()) {
        verdict.report(kDgn<"NESTNEVR">, element.type());
    }

    verdict.raise(checkLength(element));
    if (element.type() == kInvalidType) verdict.report(kDgn<"ETYP0">);
    verdict.raise(checkSize(element));
    if (!fitsDimension(element)) verdict.report(kDgn<"ETYPDIM">);

    // The range is part of the element header, so an element too short to hold one is not asked
    // for it. fixRange has the same guard.
    if (element.size() >= sizeof(ElementHeader)) {
        const RangeCheck range = checkRange(element);
        verdict.raise(range.verdict);
        if (range.offDesignPlane) verdict.report(kDgn<"ELEMOFFD">);
    }
    return verdict;
}

NestingCheck EHdr::checkNesting(const ElementContext& element) const {
    NestingCheck check{.nested = element.isNested()};
    if (check.nested && !element.isComplex()) check.verdict.report(kDgn<"CBITNEST">);
    // The first element is exempt because its complex bit means three dimensions.
    if (!check.nested && element.isComplex() && element.number() != 1) check.verdict.report(kDgn<"CBITUNST">);
    return check;
}

VerifyVerdict EHdr::checkSize(const ElementContext& element) const {
    VerifyVerdict verdict;
    const u32 expected = dataSize(element);
    const u32 actual = dataEnd(element);
    // Both directions are errors here, unlike in checkSizePlausible. The message gives the two
    // sizes as words to follow, the form in which the element stores its length.
    if (actual != expected) {
        verdict.report(kDgn<"EWTFBAD">, element_wordsToFollow(expected), element_wordsToFollow(actual));
    }
    return verdict;
}

VerifyVerdict EHdr::openVerify(const ElementContext& element) const {
    // Deleted elements and classes that are not displayable pass whatever their length.
    if (element.isDeleted() || !isDisplayable() || hasSoundLength(element)) return {};
    term_print("ehdr_openVerify: Bad words to follow = %ld", element.wordsToFollow());
    return kDgn<"BADELEM">;
}

VerifyVerdict EHdr::quickCheck(const ElementContext& element, const VerifySettings& settings) const {
    if (element.isDeleted()) return kDgn<"IGELEM">;
    VerifyVerdict verdict = checkSizePlausible(element);
    // Findings are raised and not reported, so that trying many places in a file does not fill the
    // message queue.
    if (isUnwantedType(element, settings)) verdict.raise(kDgn<"USER">);
    if (element.isReserved()) verdict.raise(kDgn<"IRELEM">);
    if (!fitsDimension(element)) verdict.raise(kDgn<"IVELEM">);
    if (!hasSoundLength(element) || element.type() == kInvalidType || element.type() == kDiagnosticType) {
        verdict.raise(kDgn<"FTLELEM">);
    }
    return verdict;
}

VerifyVerdict EHdr::checkSizePlausible(const ElementContext& element) const {
    // Surplus data is accepted: with an expected size of 100, an end at 104 is GOODELEM and an end
    // at 96 is BADELEM.
    return dataEnd(element) < dataSize(element) ? kDgn<"BADELEM"> : kDgn<"GOODELEM">;
}

bool EHdr::fitsDimension(const ElementContext& element) const {
    return descriptor_.flags.has(element.is3d() ? ClassFlag::In3d : ClassFlag::In2d) ||
           !descriptor_.flags.has({ClassFlag::In2d, ClassFlag::In3d});
}

// ---- Changing ----

bool EHdr::setLevel(ElementContext& element, i32 level) const {
    // A negative level becomes a huge unsigned number and is refused by the same test.
    return static_cast<size_t>(level) < kLevelCount &&
           element.setIdentity(ElementPrefix::kLevelMask, static_cast<u16>(level));
}

bool EHdr::modify(ElementContext& element, const Modification& change) const {
    const i32 number = change.number;
    switch (change.field) {
    // The new words may change the type or length, so the element is written and read again at
    // once. A refused value stops before the write.
    case ModifyField::Element: return storeValue(element, 0, dataEnd(element), change.value) && writeAndReload(element);
    // For a displayable class the write is left to the caller. Other classes write and reload
    // here, as the level can be part of the class key.
    case ModifyField::Level: return setLevel(element, number) && (isDisplayable() || writeAndReload(element));
    case ModifyField::Status: return setStatus(element, change.status) && writeAndReload(element);
    // The coordinate cases change the context and leave the write to the caller.
    case ModifyField::XLow: return setCoordinate(element, &Range::low, kX, number);
    case ModifyField::YLow: return setCoordinate(element, &Range::low, kY, number);
    case ModifyField::ZLow: return setCoordinate(element, &Range::low, kZ, number);
    case ModifyField::XHigh: return setCoordinate(element, &Range::high, kX, number);
    case ModifyField::YHigh: return setCoordinate(element, &Range::high, kY, number);
    case ModifyField::ZHigh: return setCoordinate(element, &Range::high, kZ, number);
    case ModifyField::Length:
        // The number is words to follow, and resize wants bytes. resize also does the writing.
        return static_cast<u32>(number) <= kMaxWordsToFollow &&
               resize(element, element_sizeOf(static_cast<u32>(number))).ok();
    default: return false;
    }
}

bool EHdr::fix(ElementContext& element, const RepairActions& actions) const {
    bool changed = fixComplexBit(element, actions);
    // The compound assignment runs fixRange even if the complex bit was already repaired, so both
    // repairs go out in one write.
    changed |= fixRange(element, actions);
    return writeIf(changed, element);
}

bool EHdr::fixComplexBit(ElementContext& element, const RepairActions& actions) const {
    if (!actions.assigns(element.isNested() ? RepairKeyword::Cbitnest : RepairKeyword::Cbitunst)) return false;

    // Such an element is no component, and with the bit set the next repair would stretch the header over it.
    if (straddlesHeaderEnd(element)) return false;

    const NestingCheck check = checkNesting(element);
    // The verdict may be bad for a reason that the bit cannot cure, as derived classes can check
    // more. If the bit already agrees with the nesting, it is left alone.
    if (check.verdict.good() || check.nested == element.isComplex()) return false;
    return check.nested ? element.setComplex() : element.unsetComplex();
}

bool EHdr::fixRange(ElementContext& element, const RepairActions& actions) const {
    if (!actions.assigns(RepairKeyword::Erngbad) || element.size() < sizeof(ElementHeader)) return false;
    const RangeCheck check = checkRange(element);
    // The check supplies the repaired range together with its verdict, so the repair stores what
    // the check worked out.
    return !check.verdict.good() && element.setRange(check.repaired);
}

CondValue EHdr::deleteElement(ElementContext& element) const {
    if (element.isNested()) return kDgn<"NESTDEL">;
    return element.setDeleted() ? write(element) : kSeverity<"ERROR">;
}

CondValue EHdr::undelete(ElementContext& element) const {
    // The length is checked first. If it is bad, the deleted bit stays set and nothing is written,
    // though the length problem has been reported.
    return checkLength(element).good() && element.clearDeleted() ? write(element) : kDgn<"NOTUNDEL">;
}

CondValue EHdr::resize(ElementContext& element, u32 size) const {
    // This limit also keeps the cut of the zero-filled array below within its bounds.
    if (size > kMaxElementSize) return kDgn<"NOSPACE">;
    if (size == element.storedSize()) return write(element);
    // Shrinking needs no copy: the first bytes of the context are handed on. A size of 0 gives an
    // empty span, which replace takes as removal.
    if (size <= element.bytes().size()) return replace(element, element.bytes().first(size));
    const auto bytes = element.read<std::array<u8, kMaxElementSize>>(0);  // with zeros where it grows
    return replace(element, std::span(bytes).first(size));
}

CondValue EHdr::replace(ElementContext& element, std::span<const u8> bytes) const {
    DesignFile& file = element.file();
    // Removal goes by element number, but replacement acts on the file's current element, so the
    // context given must be that one.
    return bytes.empty() ? designFile_removeElement(file, element.number()) : designFile_replaceCurrent(file, bytes);
}

CondValue EHdr::write(ElementContext& element) const { return designFile_writeCurrent(element); }

bool EHdr::writeIf(bool changed, ElementContext& element) const { return changed && write(element).ok(); }

bool EHdr::storeValue(ElementContext& element, u32 from, u32 to, const ValueSpec& value) {
    const StoreResult result = dgnWord_storeValue(element.writableBytes(from, to), value);
    // Of the ways a store can fail, Outside is the one signalled here; the others just return
    // false.
    if (result == StoreResult::Outside) msgFac_signal(kDgn<"BADIDX">, element.number());
    return result == StoreResult::Stored;
}

bool EHdr::writeAndReload(ElementContext& element) const {
    // Reloading starts at this element's number, and only after the write has succeeded.
    return write(element).ok() && designFile_reloadFrom(element.file(), element.number()).ok();
}

}  // namespace qrx::kez
