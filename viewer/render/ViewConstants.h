#pragma once

#include <cstdint>

// Numbers the view's rooms share: the render passes, the tool modes and the
// colour scale.

// Passes of RenderScene: the display layers, the face and vertex pick layers, and
// the point pick layer.
enum RenderPass : unsigned char { kPassDisplay = 1, kPassPick = 4, kPassPointPick = 9 };

// The command of the view's Delete key: deletes the selected points or CAD figures
// after asking.
inline constexpr unsigned kDeleteKeyCommand = 57632;
// The command of the delete dialog's OK: deletes what the dialog chose, after asking.
inline constexpr unsigned kDeleteDialogApplyCommand = 32990;

// Tool modes of the view (what a left click does).
namespace toolmode {
inline constexpr std::uint8_t kNone = 0;
inline constexpr std::uint8_t kTinVertexEdit = 1;
inline constexpr std::uint8_t kTinEdgeSwap = 2;
inline constexpr std::uint8_t kTinFaceDelete = 3;
inline constexpr std::uint8_t kCadEdit = 6;
inline constexpr std::uint8_t kTwoPointLines = 7;
inline constexpr std::uint8_t kPolyline = 8;
inline constexpr std::uint8_t kDistance = 16;
inline constexpr std::uint8_t kReadout = 17;
inline constexpr std::uint8_t kSection = 18;

//! The ribbon command of a tool mode (what names its clicks), 0 for none.
constexpr unsigned CommandOf(std::uint8_t mode)
{
    switch (mode) {
    case kTinFaceDelete: return 32817;  // 面削除
    case kTinVertexEdit: return 32818;  // 頂点削除
    case kTinEdgeSwap: return 32819;    // 辺入替
    case kDistance: return 35210;       // 計測
    case kReadout: return 32838;        // 座標
    case kSection: return 35211;        // 断面
    default: return 0;
    }
}
} // namespace toolmode

// Colour bytes (0..255) become GL floats by this factor throughout the viewer
// (255 gives 1.02, clamped by GL).
inline constexpr float kColourByteScale = 0.004f;
