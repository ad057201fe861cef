// Reference attachments: another design file that is shown beneath this one.
#pragma once

#include "kez/elements/classes/group_data.h"

namespace qrx::kez {

inline constexpr size_t kViewCount = 8;

// The clip vertices follow. They have two coordinates in every file, as the origins have three.
struct ReferenceAttachment {
    DisplayHeader display;
    StoredFileName file;
    u8 unused;
    u8 attachmentNumber;
    ul16 fbopts;
    ul16 fdopts;
    std::array<ul16, kViewCount> viewFlags;
    std::array<DgnMask64, kViewCount> viewLevels;
    DgnPoint3d referenceOrigin;
    std::array<DgnDoublePoint3d, kAxisCount> transformation;  // in a 2D file, two rows of two from its start
    DgnDouble conversionFactor;
    DgnPoint3d masterOrigin;
    CountedText<22> logicalName;
    CountedText<174> description;
    il16 clipVertexCount;
};
static_assert(sizeof(ReferenceAttachment) == 494);

class RefFile : public Group {
public:
    using Group::Group;

    static int attachmentNumber(const ElementContext& element) {
        return element.as<ReferenceAttachment>().attachmentNumber;
    }
    static std::string_view logicalName(const ElementContext& element) {
        return element.as<ReferenceAttachment>().logicalName.text();
    }

    void print(const ElementContext& element, const DisplaySettings& settings) const override;
    void index(const ElementContext& element, DesignTables& tables) const override;
};

}  // namespace qrx::kez
