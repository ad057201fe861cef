// The class layers of complex headers. A header is followed by its components, and its words in description say how far
// they reach.
#pragma once

#include "kez/elements/gelem.h"

namespace qrx::kez {

// Visits all components of a header, nested ones too, with a context of its own. It ends where the header's account
// does, or that of a header round it.
//
//     for (ComponentWalk walk(header); walk.next();) { use(walk.component()); }
class ComponentWalk {
public:
    explicit ComponentWalk(const ElementContext& header);

    // False for a header that is deleted, or too deep for the nest to hold: its components are not visited.
    static bool isPossible(const ElementContext& header);

    // Where the file has the first component, and the offset that the components start before: the header's extent,
    // or that of a header round it. 0 when they are not visited.
    static u32 firstOf(const ElementContext& header) { return header.offset() + header.storedSize(); }
    static u32 limitOf(const ElementContext& header);

    bool next();
    ElementContext& component() { return component_; }

    // EOD or the file's status when the components broke off early.
    CondValue status() const { return status_; }

private:
    ElementContext component_;
    u32 first_;  // where the file has the first component
    u32 limit_;
    CondValue status_ = kSuccess;
};

class CGrp : public AbsPoint {
public:
    using AbsPoint::AbsPoint;

    // ---- The size of the complex element ----

    virtual u32 wordsInDescription(const ElementContext& header) const;
    virtual bool setWordsInDescription(ElementContext& header, u32 words) const;

    // Where the words in description count from, and the most that header and components may take.
    virtual u32 descriptionStart() const { return sizeof(ComplexHeader); }
    virtual u32 maxComplexSize() const { return kMaxCountedSize; }

    // The bytes of header and components; 0 when the header does not say.
    virtual u32 complexSize(const ElementContext& header) const;
    virtual bool setComplexSize(ElementContext& header, u32 size) const;

    // Never shrinks the complex element below its header, and leaves alone a header that does not say.
    bool adjustComplexSize(ElementContext& header, i64 change) const;

    // Whether adjustComplexSize would succeed. The header is tried and left as it was.
    bool admitsSizeChange(ElementContext& header, i64 change) const;

    bool hasComponents(const ElementContext& header) const { return header.size() < complexSize(header); }

    // ---- The components ----

    // Answers the status of the walk, or WIDZERO.
    template <typename Visit>
    CondValue forEachComponent(const ElementContext& header, Visit visit) const {
        if (wordsInDescription(header) == 0) {
            return kDgn<"WIDZERO">;
        }
        ComponentWalk walk(header);
        while (walk.next()) {
            visit(std::as_const(walk.component()));
        }
        return walk.status();
    }

    virtual TypeSet componentTypes() const;

    // Compare the header with the statistics of its components. fixComponent leaves the writing to fix.
    virtual VerifyVerdict verifyComponent(const ElementContext& header, const ElementStatistics& components) const;
    virtual bool fixComponent(ElementContext&, const ElementStatistics&) const { return false; }

    // The component filter, for working out the words in description anew: whether an element of one of the component
    // types can belong to the header, and whether the header may be patched unasked where it stands.
    virtual bool acceptsComponent(const ElementContext& header, const ElementContext& candidate) const;
    virtual bool isInPlace(const ElementContext&) const { return true; }

    // ---- The common operations ----

    const CGrp* asComplexHeader() const override { return isComplexHeader() ? this : nullptr; }
    Range computeRange(const ElementContext& header) const override;
    Range expectedRange(const ElementContext& header) const override;
    void print(const ElementContext& header, const DisplaySettings& settings) const override;
    VerifyVerdict verify(const ElementContext& header, const VerifySettings& settings) const override;
    RangeCheck checkRange(const ElementContext& header) const override { return ehdr_checkRangeStrict(header); }
    bool fix(ElementContext& header, const RepairActions& actions) const override;
    bool dependsOnOthers(const ElementContext& header) const override { return hasComponents(header); }
    CondValue resize(ElementContext& header, u32 size) const override;

    // Deleting collapses header and components into one deleted element where undeleting can tell them apart again.
    // Otherwise each of them is marked deleted.
    CondValue deleteElement(ElementContext& header) const override;
    CondValue undelete(ElementContext& header) const override;

protected:
    // Whether a component adds to computeRange: here, when it is displayable.
    virtual bool shapesRange(const ElementContext& component) const;

private:
    struct Components;
    struct Boundary;

    Components gatherComponents(const ElementContext& header) const;
    VerifyVerdict verifyExtent(const ElementContext& header) const;
    Boundary findBoundary(const ElementContext& collapsed) const;
    bool collapse(ElementContext& header, u32 total) const;
    CondValue undeleteEach(ElementContext& header) const;
};

// Headers whose words in description have 32 bits.
class CGrpLong : public CGrp {
public:
    using CGrp::CGrp;

    u32 wordsInDescription(const ElementContext& header) const override;
    bool setWordsInDescription(ElementContext& header, u32 words) const override;
    u32 descriptionStart() const override { return sizeof(LongComplexHeader); }
    u32 maxComplexSize() const override { return 0x7FFFFFFF; }
};

// Headers that share level, graphic group and symbology with their components.
class CGrpCheck : public CGrp {
public:
    using CGrp::CGrp;

    VerifyVerdict verifyComponent(const ElementContext& header, const ElementStatistics& components) const override;
    bool fixComponent(ElementContext& header, const ElementStatistics& components) const override;
};

// Headers that also count their components.
class CNel : public CGrpCheck {
public:
    using CGrpCheck::CGrpCheck;

    static u32 elementCount(const ElementContext& header) { return header.as<CountedComplexHeader>().elementCount; }
    static bool setElementCount(ElementContext& header, u32 count);

    void print(const ElementContext& header, const DisplaySettings& settings) const override;
    VerifyVerdict verify(const ElementContext& header, const VerifySettings& settings) const override;
    VerifyVerdict verifyComponent(const ElementContext& header, const ElementStatistics& components) const override;
    bool fixComponent(ElementContext& header, const ElementStatistics& components) const override;
};

// Complex shapes, and the base of complex chains.
class CNelShape : public CNel {
public:
    using CNel::CNel;

    TypeSet componentTypes() const override;
    bool isInPlace(const ElementContext& header) const override { return !header.isNested(); }
};

class CStr : public CNelShape {
public:
    using CNelShape::CNelShape;

    PropertyCheck checkProperties(u16 properties) const override { return checkPropertiesWithoutHole(properties); }
};

}  // namespace qrx::kez
