// The classes of elements whose content the editor does not know, and that of the end-of-design marker.
#pragma once

#include "kez/elements/elem_class.h"

namespace qrx::kez {

// Elements that belong to other programs.
class Appl : public EHdr {
public:
    using EHdr::EHdr;

    VerifyVerdict verify(const ElementContext& element, const VerifySettings& settings) const override;
    VerifyVerdict quickCheck(const ElementContext& element, const VerifySettings& settings) const override;
};

// Types that have no class.
class Unkn : public EHdr {
public:
    using EHdr::EHdr;

    std::string displayName(const ElementContext& element) const override;
    VerifyVerdict verify(const ElementContext& element, const VerifySettings& settings) const override;
    VerifyVerdict quickCheck(const ElementContext&, const VerifySettings&) const override { return kDgn<"ABELEM">; }
};

// The marker can be shown, but is no element: it is never counted, found wrong or changed.
class EOD : public EHdr {
public:
    using EHdr::EHdr;

    void print(const ElementContext& marker, const DisplaySettings& settings) const override;
    void statistics(const ElementContext&, ElementStatistics&) const override {}
    VerifyVerdict verify(const ElementContext&, const VerifySettings&) const override { return {}; }
    bool modify(ElementContext&, const Modification&) const override { return false; }
    bool fix(ElementContext&, const RepairActions&) const override { return false; }
    CondValue deleteElement(ElementContext&) const override { return kDgn<"EOD">; }
};

}  // namespace qrx::kez
