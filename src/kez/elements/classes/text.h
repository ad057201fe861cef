// Texts, and text nodes: complex headers whose components are the lines of one text.
#pragma once

#include "kez/elements/classes/enter_data_field.h"
#include "kez/elements/classes/placement.h"
#include "kez/elements/complex_header.h"

namespace qrx::kez {

// ---- Records ----

struct TextMultipliers {
    DgnLong length;
    DgnLong height;
};

struct TextCounts {
    u8 bytes;
    u8 fields;
};

// The bytes of the text follow in a stored form of wide_text.h, then its enter-data fields, then a pad to a whole word.
template <typename Dimension>
struct TextRecord {
    DisplayHeader display;
    u8 font;
    u8 justification;
    TextMultipliers multipliers;
    typename Dimension::Rotation rotation;
    typename Dimension::Point origin;
    TextCounts counts;
};
static_assert(sizeof(TextRecord<Plane>) == 60 && sizeof(TextRecord<Space>) == 76);

template <typename Dimension>
struct TextNodeRecord {
    CountedComplexHeader complex;
    ul16 nodeNumber;
    std::array<u8, 2> unused1;
    u8 font;
    u8 justification;
    std::array<u8, 4> unused2;
    TextMultipliers multipliers;
    typename Dimension::Rotation rotation;
    typename Dimension::Point origin;
};
static_assert(sizeof(TextNodeRecord<Plane>) == 70 && sizeof(TextNodeRecord<Space>) == 86);

// ---- Texts ----

// clang-format off
inline constexpr auto kTextFacility = msgFac_texts("Text", 0x93D, {
    {"NAME", "TEXT"},
    {"FONTJUST", "                 Font = %d, Justification = %d (%s)"},
    {"JUST0", "left top"},
    {"JUST1", "left center"},
    {"JUST2", "left bottom"},
    {"JUST3", "left margin top"},
    {"JUST4", "left margin center"},
    {"JUST5", "left margin bottom"},
    {"JUST6", "center top"},
    {"JUST7", "center center"},
    {"JUST8", "center bottom"},
    {"JUST9", "right margin top"},
    {"JUST10", "right margin center"},
    {"JUST11", "right margin bottom"},
    {"JUST12", "right top"},
    {"JUST13", "right center"},
    {"JUST14", "right bottom"},
    {"JUST15", "left cap"},
    {"JUST16", "left descender"},
    {"JUST17", "left margin cap"},
    {"JUST18", "left margin descender"},
    {"JUST19", "center cap"},
    {"JUST20", "center descender"},
    {"JUST21", "right margin cap"},
    {"JUST22", "right margin descender"},
    {"JUST23", "right cap"},
    {"JUST24", "right descender"},
    {"NOJUST", "no justification"},
    {"UDFJUST", "undefined"},
    {"MULT", "                 Multipliers: length = %ld, height = %ld"},
    {"WIDE", "(Wide)"},
    {"NARROW", ""},
    {"CHARB", "                 Characters = %d (bytes = %d)"},
    {"CHARS", "                 Characters = %d"},
    {"EDFN", "                 Enter data fields = %d"},
    {"EDF", "                   position = %d, length = %d, justification = %d"},
    {"EDFOVF", "                   ** enter data fields extend beyond element **"},
});
inline constexpr auto kTNodeFacility = msgFac_texts("TNode", 0x933, {
    {"NAME", "Text NODE"},
    {"NODE", "                 Node number = %d"},
    {"FONTJUST", "                 Font = %d, Justification = %d"},
});
// clang-format on
template <FixedText Keyword>
inline constexpr auto kText = kMessageOf<kTextFacility, Keyword>;
template <FixedText Keyword>
inline constexpr auto kTNode = kMessageOf<kTNodeFacility, Keyword>;

// ---- Classes ----

// Gives a layer what texts and text nodes share: a font that can be searched for and changed, a size and a place.
template <template <typename Dimension> class Record, typename Layer>
class Lettered : public Placed<Record, Layer> {
public:
    using Placed<Record, Layer>::Placed;

    static int font(const ElementContext& element) { return record(element).font; }
    static bool setFont(ElementContext& element, i32 font) { return element.store(record(element).font, font); }
    static int justification(const ElementContext& element) { return record(element).justification; }
    static i32 lengthMultiplier(const ElementContext& element) { return record(element).multipliers.length; }
    static i32 heightMultiplier(const ElementContext& element) { return record(element).multipliers.height; }

    Criteria handledCriteria() const override { return Layer::handledCriteria() | Criterion::Font; }

    bool match(const ElementContext& element, const SearchCriteria& criteria) const override {
        return Layer::match(element, criteria) && criteria.admits(Criterion::Font, criteria.fonts, font(element));
    }

    bool modify(ElementContext& element, const Modification& change) const override {
        return change.field == ModifyField::Font ? setFont(element, change.number) : Layer::modify(element, change);
    }

    // Only the font knows how far its characters reach.
    RangeCheck checkRange(const ElementContext& element) const override { return ehdr_checkRangeTolerant(element); }

protected:
    // Up to the rotation, both layouts are the same.
    static const Record<Plane>& record(const ElementContext& element) { return element.as<Record<Plane>>(); }

    // Multipliers, rotation and origin, as far as the settings ask for them.
    void printGeometry(const ElementContext& element, const DisplaySettings& settings) const;
};

class Text : public Lettered<TextRecord, AbsPoint> {
public:
    using Lettered::Lettered;

    // What the element claims.
    static u32 textByteCount(const ElementContext& element) { return counts(element).bytes; }
    static u32 edfCount(const ElementContext& element) { return counts(element).fields; }
    u32 edfOffset(const ElementContext& element) const { return fixedDataSize(element) + textByteCount(element); }

    // What its data holds of that.
    std::span<const u8> textBytesPresent(const ElementContext& element) const;
    EnterDataFields edfsPresent(const ElementContext& element) const;

    WideText decodedText(const ElementContext& element) const { return wideText_decode(textBytesPresent(element)); }
    int textLength(const ElementContext& element) const;

    // Pads the text with blanks up to the end of the last field, resizes the element and writes it. False when the
    // text is too long to be counted, or the element cannot be resized.
    bool replaceText(ElementContext& element, WideText text) const;

    u32 dataSize(const ElementContext& element) const override;
    PropertyCheck checkProperties(u16 properties) const override;
    void print(const ElementContext& element, const DisplaySettings& settings) const override;
    Criteria handledCriteria() const override { return Lettered::handledCriteria() | Criterion::Characters; }
    bool match(const ElementContext& element, const SearchCriteria& criteria) const override;
    VerifyVerdict verify(const ElementContext& element, const VerifySettings& settings) const override;
    bool modify(ElementContext& element, const Modification& change) const override;
    bool fix(ElementContext& element, const RepairActions& actions) const override;

private:
    static const TextCounts& counts(const ElementContext& element);

    bool overflows(const ElementContext& element) const { return dataEnd(element) < edfOffset(element); }
    bool countsRunIntoLinkages(const ElementContext& element) const;
    bool cutToContent(ElementContext& element) const;
    bool setContent(ElementContext& element, ByteView text, EnterDataFields fields) const;
    VerifyVerdict verifyFields(const ElementContext& element) const;
    bool fixFields(ElementContext& element) const;
    void printContent(const ElementContext& element, const DisplaySettings& settings) const;
};

class TNode : public Lettered<TextNodeRecord, CNel> {
public:
    using Lettered::Lettered;

    static u32 nodeNumber(const ElementContext& header) { return record(header).nodeNumber; }

    TypeSet componentTypes() const override { return bitVec_of<kTypeCount>({kTextType}); }
    void print(const ElementContext& header, const DisplaySettings& settings) const override;
    VerifyVerdict verify(const ElementContext& header, const VerifySettings& settings) const override;
    bool fix(ElementContext& header, const RepairActions& actions) const override;

private:
    // The file's header would give the node's number out again.
    static bool isBeyondCounter(const ElementContext& header);
};

}  // namespace qrx::kez
