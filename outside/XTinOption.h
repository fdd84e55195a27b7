#pragma once

#include <cstdint>

// Options of the TIN generator as the view settings keep and the dialogs edit them.
class XTinOption {
public:
    XTinOption() = default;
    bool operator==(const XTinOption&) const = default;

    // Polyline thinning level of break lines (one of CCalcTIN's reduction levels).
    std::int32_t m_nPolyRdcsplMode = 1;
    // Non-zero: CAD figure segments with elevations constrain the TIN.
    std::int32_t m_nConsiderBreakLineSw = 0;
    // Non-zero: triangles with a plan edge longer than m_dExcessiveTriangleLength
    // are dropped.
    std::int32_t m_nRemoveExcessiveTriangleSw = 0;
    double m_dExcessiveTriangleLength = 100.0;
};

// How the break lines are shaped for one TIN generation; the commands fill it
// from the view settings (0 leaves the lines as they are).
struct BreakLineShaping {
    // Above 0: every break-line segment is cut into equal pieces no longer than
    // this (plan metres), with vertices on the line's elevations.
    double splitPitch = 0.0;
    // Above 0: the ground between two break lines of one colour that run side by
    // side within this distance is spanned by those two lines alone.
    double flatRange = 0.0;
};
