// The design files that tests, the demo and the benchmark work on. Every element of them verifies as good.
#pragma once

#include "support/design/design_builder.h"

namespace qrx::test {

// These three hold every class between them, but those that are never good: conics, unknown types, and headers on a
// level of no meaning.
Design sampleDesign2d();
Design sampleDesign3d();
Design sampleCellLibrary();

// A 2D file that is small enough to follow by hand:
//
//     number  offset  size  element
//      1-3         0  2048  design file header, digitizer setup, level symbology
//      4        2048    52  line (0, 0) to (100, 50), level 1
//      5        2100    62  line string of 3 points, level 2, colour 3, weight 2, style 1, group 7
//      6        2162    48  complex chain, level 3
//      7        2210    52      line, level 3
//      8        2262    52      line, level 3
//      9        2314   100  cell DOOR, with a tag linkage
//     10        2414    52      line, level 4
//     11        2466    48      complex shape, level 5
//     12        2514    52          line, level 5
//     13        2566    62          line string of 3 points, level 5
//     14        2628    60  line, level 6, with a tag linkage
//     15        2688     2  end of design
Design smallDesign();

// A 2D file with this many elements behind its first three: lines of 52 bytes and line strings of 118, in turn.
Design linesDesign(u32 count);

// The design with every element behind its first three deleted, the components of cells and complex elements too.
Design allDeleted(Design design);

// A 2D file with this many cells behind its first three, each of two lines, all deleted.
Design cellsDesign(u32 count);

// The same with texts of 14 characters in place of the line strings, and of 24 from the element of index `longFrom`
// behind the first three on.
Design textsDesign(u32 count, u32 longFrom = UINT32_MAX);

// Lines of 52 bytes behind the first three, every other one with a tag linkage that its properties do not own.
Design linkedDesign(u32 count);

}  // namespace qrx::test
