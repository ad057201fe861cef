/*
 * Judges, names and prints elements whose content is not understood. The verdicts start from those
 * of EHdr and add to them, so a check made there holds here too.
 */
#include "kez/elements/plain_classes.h"

#include "kez/elements/base_texts.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

// The types up to this one are kept for the host.
constexpr int kLastReservedType = 48;

}  // namespace

// An element of this class is reported when it is found in a cell library, unless the base verdict
// is already to be ignored.
VerifyVerdict Appl::verify(const ElementContext& element, const VerifySettings& settings) const {
    VerifyVerdict verdict = EHdr::verify(element, settings);
    if (!verdict.ignored() && element.inCellLibrary()) verdict.report(kDgn<"ETYPFTYP">);
    return verdict;
}

// Nothing is known that would tell such an element from stray bytes.
VerifyVerdict Appl::quickCheck(const ElementContext& element, const VerifySettings& settings) const {
    VerifyVerdict verdict = EHdr::quickCheck(element, settings);
    verdict.raise(kDgn<"IVELEM">);
    return verdict;
}

// The identity is compared first, so an element that begins with the diagnostic word is named for
// that whatever its type. Other types up to 48 count as reserved, and only those above get the
// base name.
std::string Unkn::displayName(const ElementContext& element) const {
    const int type = element.type();
    if (element.as<ElementPrefix>().identity == kDiagnosticWord) return msgFac_format(kUnkn<"DIAG">);
    if (type == kInvalidType || type == kDiagnosticType) return msgFac_format(kUnkn<"INVALID">);
    return type <= kLastReservedType ? msgFac_format(kUnkn<"RESERVED">) : EHdr::displayName(element);
}

VerifyVerdict Unkn::verify(const ElementContext& element, const VerifySettings& settings) const {
    VerifyVerdict verdict = EHdr::verify(element, settings);
    // With checksTypes set, the base verdict stands and no type is reported here.
    if (verdict.ignored() || settings.checksTypes) return verdict;
    const int type = element.type();
    // An inactive element of unknown type passes, but the invalid and diagnostic types are
    // reported even then.
    if (element.isActive() || type == kInvalidType || type == kDiagnosticType) verdict.report(kDgn<"ETYPUNK">, type);
    return verdict;
}

// This line alone counts the word in its block from 0.
void EOD::print(const ElementContext& marker, const DisplaySettings& settings) const {
    term_output("%7ld        %s", marker.number(), name());
    if (settings.shows(Qualifier::Position)) {
        const u32 offset = marker.offset();
        term_output(kEod<"POSITION">, element_blockAt(offset), element_wordAt(offset) - 1, offset);
    }
}

}  // namespace qrx::kez
