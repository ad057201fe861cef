#include "support/design/samples.h"

namespace qrx::test {

Design sampleDesign2d() { return DesignBuilder(DesignKind::Design2d).finish(); }
Design sampleDesign3d() { return DesignBuilder(DesignKind::Design3d).finish(); }
Design sampleCellLibrary() { return DesignBuilder(DesignKind::Library2d).finish(); }

}  // namespace qrx::test
