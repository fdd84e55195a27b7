/*
 * Works out the slope, elevation and intensity legends as plain layouts (a background rectangle,
 * filled boxes and right-aligned labels) and paints them with a QPainter. The LayOut functions
 * take the target rect and values and return a SlopeLegendLayout or RampLegendLayout. The Draw
 * functions check that the painter is active, save its state through PainterStateScope, build the
 * layout and paint it. Both ramp legends share RampScale and AddRampLabels. RampScale places 101
 * bars 3 px apart in a full-height window and narrows the step in a shorter one. AddRampLabels
 * drops inner labels that would crowd.
 */
#include "viewer/dialogs/LegendDrawing.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "outside/CGradationSetting.h"
#include "outside/StoreMarkers.h"
#include "viewer/buffers/GradationLookup.h"
#include "viewer/dialogs/HintText.h"
#include "viewer/dialogs/LegendFonts.h"

namespace {

// Half of kLegendFontPx; it insets the labels and bars from the window's right edge and the slope
// title from its top.
constexpr int kHalfFontPx = 8;
constexpr int kSlopeLegendHeight = 128;
constexpr int kSlopeLineStep = kLegendFontPx + 2;
constexpr int kSwatchWidth = 20;
constexpr int kRampBackgroundWidth = 91;
constexpr int kRampFirstBarBottom = 18;
constexpr int kRampBarCount = 101;
constexpr int kRampBarHeight = 3;
constexpr int kRampBarWidth = 20;
constexpr int kRampLabelGap = 25;
// Below the bars: the background's margin, and the window's under it.
constexpr int kRampBackgroundMargin = 8;
constexpr int kRampWindowMargin = 14;
// Tops of two labels no closer than a line of text.
constexpr int kRampLabelLine = kLegendFontPx + 2;
// Intensity labels between the ends: bar index and the level printed there.
constexpr std::array<std::pair<int, int>, 7> kIntensityInnerLabels{
    {{12, 224}, {24, 192}, {36, 160}, {48, 128}, {60, 96}, {72, 64}, {84, 32}}};

// The ramp's vertical scale in a window of some height: the full scale from
// kRampLegendHeight up; below it the bars close up to fit.
class RampScale {
public:
    // Example: a height of 200 gives a step of (200 − 14 − 8 − 18) / 100 = 1.6 px, so bar 100 ends
    // at top + 178, the background at top + 186, and 14 px of window remain; at 340 or more the
    // step is 3 and the sum lands exactly on 340. Heights under kLeastRampLegendHeight are treated
    // as 120.
    explicit RampScale(const QRect& rect)
        : m_top(rect.top()),
          m_step(rect.height() >= kRampLegendHeight
                     ? double(kRampBarHeight)
                     : double(std::max(rect.height(), kLeastRampLegendHeight) - kRampWindowMargin -
                              kRampBackgroundMargin - kRampFirstBarBottom) /
                           (kRampBarCount - 1))
    {
    }
    //! The bottom of bar i; bar -1 is the top of the first.
    int BarBottom(int i) const { return m_top + kRampFirstBarBottom + static_cast<int>(std::lround(m_step * i)); }
    int BackgroundBottom() const { return BarBottom(kRampBarCount - 1) + kRampBackgroundMargin; }

private:
    int m_top;
    double m_step;
};

// Builds a QRect from an exclusive right and bottom; QRect::right() is one less than left + width,
// which is why callers pass rect.right() + 1 as the exclusive edge.
QRect Span(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

// Raises a label by up to one font height along the ramp: 0 px at bar 0, 8 at bar 50, 16 at bar
// 100, so the bottom label sits above the last bar's bottom instead of hanging below the ramp.
int LabelShift(int i)
{
    return static_cast<int>(std::lround(kLegendFontPx * i / 100.0));
}

// Treats the lookup's channels as fractions: each is scaled by 255, rounded and clamped to 0–255,
// so out-of-range results saturate.
QColor BarColour(float level, const std::vector<ColorConf>& stops)
{
    float r = 0.0f, g = 0.0f, b = 0.0f;
    LookupGradationColor(level, r, g, b, &stops);
    const auto byte = [](float c) { return static_cast<int>(std::clamp(std::lround(c * 255.0f), 0L, 255L)); };
    return QColor(byte(r), byte(g), byte(b));
}

// The bars of a ramp, top to bottom, each in the colour of levelOf(i).
template <typename LevelOf>
void AddBars(RampLegendLayout& layout, const QRect& rect, const std::vector<ColorConf>& stops, LevelOf levelOf)
{
    const RampScale scale(rect);
    // Bars end 8 px inside the window's right edge; labels end kRampLabelGap further left, which
    // with 20 px bars leaves 5 px between text and bar.
    const int x = rect.right() + 1 - kHalfFontPx;
    for (int i = 0; i < kRampBarCount; ++i) {
        const int y = scale.BarBottom(i);
        // Each bar spans from the previous bar's bottom to its own; bar 0 has no predecessor, so
        // it borrows bar 1's height (3 px on the full scale, top + 15 to top + 18).
        const int above = i == 0 ? y - scale.BarBottom(1) + scale.BarBottom(0) : scale.BarBottom(i - 1);
        layout.bars.push_back({Span(x - kRampBarWidth, above, x, y), BarColour(levelOf(i), stops)});
    }
}

// The labels of a ramp at their bars (index, text, top to bottom). A shortened
// scale keeps the ends and those inner labels that still have a line of their own.
void AddRampLabels(RampLegendLayout& layout, const QRect& rect, const std::vector<std::pair<int, QString>>& labels)
{
    const RampScale scale(rect);
    const int x = rect.right() + 1 - kHalfFontPx;
    const auto topOf = [&](int i) { return scale.BarBottom(i) - LabelShift(i); };
    // Only when the list ends at the last bar must each inner label also leave a line above that
    // end label.
    const bool lastIsEnd = !labels.empty() && labels.back().first == kRampBarCount - 1;
    std::optional<int> lastTop;
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const auto& [i, text] = labels[k];
        const bool end = i == 0 || i == kRampBarCount - 1;
        // At the least height, 120, the step is 0.8: the label tops are 18 for bar 0, 24 for bar
        // 10 and 31 for bar 20, all within 18 px, so bars 10 and 20 are dropped; bar 30 at 37 is
        // 19 px down and 45 px above the end label at 82, so it stays.
        const bool room = (!lastTop || topOf(i) - *lastTop >= kRampLabelLine) &&
                          (end || !lastIsEnd || topOf(kRampBarCount - 1) - topOf(i) >= kRampLabelLine);
        // End labels are always kept, even when crowded; only inner ones are dropped.
        if (!end && !room) continue;
        layout.labels.push_back({text, x - kRampLabelGap, topOf(i)});
        // Spacing is measured from the last label kept, not the last one considered.
        lastTop = topOf(i);
    }
}

// The background is set even when the ramp later gets no bars or labels, so an undrawable legend
// still paints its empty panel.
RampLegendLayout RampBackground(const QRect& rect)
{
    RampLegendLayout layout;
    const int right = rect.right() + 1;
    layout.background = Span(right - kRampBackgroundWidth, rect.top(), right, RampScale(rect).BackgroundBottom());
    return layout;
}

// Saves the whole painter state and puts it back on every way out.
class PainterStateScope {
public:
    explicit PainterStateScope(QPainter& painter) : m_painter(painter) { m_painter.save(); }
    ~PainterStateScope() { m_painter.restore(); }
    PainterStateScope(const PainterStateScope&) = delete;
    PainterStateScope& operator=(const PainterStateScope&) = delete;

private:
    QPainter& m_painter;
};

void PaintLabels(QPainter& painter, const std::vector<LegendLabel>& labels, COLORREF background)
{
    painter.setFont(LegendFont());
    // Text is drawn with no filled background behind it.
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(ColorRefToQColor(LegendTextColour(background)));
    const QFontMetrics metrics(painter.font());
    for (const LegendLabel& label : labels) {
        // The rect is two pixels wider than the text and ends at label.right, so the right-aligned
        // text ends at that x whatever its length.
        const int width = metrics.horizontalAdvance(label.text) + 2;
        painter.drawText(QRect(label.right - width, label.top, width, metrics.height()),
                         Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, label.text);
    }
}

void PaintBoxes(QPainter& painter, const std::vector<LegendBox>& boxes)
{
    for (const LegendBox& box : boxes) painter.fillRect(box.rect, box.colour);
}

void PaintRamp(QPainter& painter, const RampLegendLayout& layout, COLORREF background)
{
    // Background first, then bars, then labels, each painted over the previous.
    painter.fillRect(layout.background, ColorRefToQColor(background));
    PaintBoxes(painter, layout.bars);
    PaintLabels(painter, layout.labels, background);
}

}  // namespace

QColor ColorRefToQColor(COLORREF colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

COLORREF LegendTextColour(COLORREF background)
{
    // Example: 0x7E7E7E sums to 378 and gets the light 0xF5F5F5 text; 0x7F7F7F sums to 381 and
    // gets the dark 0x202020.
    const unsigned sum = (background & 0xFF) + ((background >> 8) & 0xFF) + ((background >> 16) & 0xFF);
    return sum <= 380 ? 0xF5F5F5 : 0x202020;
}

bool LegendBoundsDrawable(double top, double bottom)
{
    if (!std::isfinite(top) || !std::isfinite(bottom)) return false;
    if (IsUnsetValue(top) || IsUnsetValue(bottom)) return false;
    return std::abs(top - bottom) > kUnsetDouble;
}

QString SlopeLegendTitle()
{
    return QStringLiteral("傾斜角で表示");
}

QString SlopeLegendClassText(int lowerBoundDeg)
{
    return QString::number(lowerBoundDeg) + QStringLiteral("°～　");
}

SlopeLegendLayout LayOutSlopeLegend(const QRect& rect, int titleWidth, int firstClassWidth, int colourSetB)
{
    SlopeLegendLayout layout;
    const int right = rect.right() + 1;
    const int top = rect.top();
    // The width is titleWidth plus 8 px on each side, with a fixed height of 128; the fifth class
    // line starts at top + 8 + 5 × 18 = top + 98 and its swatch ends at top + 114.
    layout.background = Span(right - titleWidth - 16, top, right, top + kSlopeLegendHeight);
    const int x = right - kHalfFontPx;
    int y = top + kHalfFontPx;
    layout.labels.push_back({SlopeLegendTitle(), x, y});
    for (const SlopeLegendClass& c : kSlopeLegendClasses) {
        y += kSlopeLineStep;
        layout.labels.push_back({SlopeLegendClassText(c.lowerBoundDeg), x, y});
        // All swatches share one column, 2 px left of where the first class text starts, 20 px
        // wide and one font height tall, level with their own line.
        const int swatchRight = x - firstClassWidth - 2;
        // Any non-zero colourSetB selects the B colours.
        layout.swatches.push_back({Span(swatchRight - kSwatchWidth, y, swatchRight, y + kLegendFontPx),
                                   ColorRefToQColor(colourSetB != 0 ? c.colourB : c.colourA)});
    }
    return layout;
}

QString ElevationLabelText(double value)
{
    return QString::fromStdString(CFixedText(value, 1) + "m");
}

QString IntensityLabelText(int value)
{
    // Pads to width 3 with leading spaces, so 32 becomes " 32" and right-aligned levels line up.
    return QStringLiteral("%1").arg(value, 3);
}

RampLegendLayout LayOutElevationLegend(const QRect& rect, double top, double bottom,
                                       const std::vector<ColorConf>& stops)
{
    RampLegendLayout layout = RampBackground(rect);
    // Undrawable bounds or an empty stop list leave only the background.
    if (!LegendBoundsDrawable(top, bottom) || stops.empty()) return layout;
    // Bar levels run from 255 at bar 0 down to 0 at bar 100 whatever the bounds are; top and
    // bottom only feed the labels.
    AddBars(layout, rect, stops, [](int i) { return static_cast<float>((100 - i) * 2.55); });
    std::vector<std::pair<int, QString>> labels;
    for (int i = 0; i < kRampBarCount; i += 10) {
        // The ends print top and bottom exactly rather than an interpolated value; with top 200
        // and bottom 100, bar 30 gets 100 + 100 × 0.7 = 170.
        const double value = i == 0 ? top : (i == 100 ? bottom : bottom + (top - bottom) * (1.0 - i / 100.0));
        // A computed value equal to the unset marker gets no label.
        if (IsUnsetValue(value)) continue;
        labels.emplace_back(i, ElevationLabelText(value));
    }
    AddRampLabels(layout, rect, labels);
    return layout;
}

RampLegendLayout LayOutIntensityLegend(const QRect& rect, double top, double bottom,
                                       const std::vector<ColorConf>& stops)
{
    RampLegendLayout layout = RampBackground(rect);
    if (!LegendBoundsDrawable(top, bottom) || stops.empty()) return layout;
    // Levels beyond int range would not print; the legend's own ends are 0 and 255.
    if (std::abs(top) > 1e9 || std::abs(bottom) > 1e9) return layout;
    const float topLevel = static_cast<float>(top);
    // Levels scale from top at bar 0 to 0 at bar 100; bottom plays no part in the bars.
    AddBars(layout, rect, stops, [topLevel](int i) { return static_cast<float>(100 - i) * topLevel / 100.0f; });
    const int topLabel = static_cast<int>(top);
    const int bottomLabel = static_cast<int>(bottom);
    std::vector<std::pair<int, QString>> labels;
    // A bound that truncates to -1 gets no end label; the seven inner labels are fixed texts
    // whatever the bounds are.
    if (topLabel != -1) labels.emplace_back(0, IntensityLabelText(topLabel));
    for (const auto& [i, level] : kIntensityInnerLabels) labels.emplace_back(i, IntensityLabelText(level));
    if (bottomLabel != -1) labels.emplace_back(100, IntensityLabelText(bottomLabel));
    AddRampLabels(layout, rect, labels);
    return layout;
}

void DrawSlopeLegend(QPainter& painter, const QRect& rect, COLORREF background, int colourSetB)
{
    if (!painter.isActive()) return;
    const PainterStateScope scope(painter);
    // Measures in the same LegendFont that PaintLabels sets, so the laid-out widths match the
    // painted text.
    const QFontMetrics metrics(LegendFont());
    const SlopeLegendLayout layout =
        LayOutSlopeLegend(rect, metrics.horizontalAdvance(SlopeLegendTitle()),
                          metrics.horizontalAdvance(SlopeLegendClassText(kSlopeLegendClasses[0].lowerBoundDeg)),
                          colourSetB);
    painter.fillRect(layout.background, ColorRefToQColor(background));
    PaintLabels(painter, layout.labels, background);
    PaintBoxes(painter, layout.swatches);
}

void DrawElevationLegend(QPainter& painter, const QRect& rect, COLORREF background, double top, double bottom,
                         const std::vector<ColorConf>& stops)
{
    if (!painter.isActive()) return;
    const PainterStateScope scope(painter);
    PaintRamp(painter, LayOutElevationLegend(rect, top, bottom, stops), background);
}

void DrawIntensityLegend(QPainter& painter, const QRect& rect, COLORREF background, double top, double bottom,
                         const std::vector<ColorConf>& stops)
{
    if (!painter.isActive()) return;
    const PainterStateScope scope(painter);
    PaintRamp(painter, LayOutIntensityLegend(rect, top, bottom, stops), background);
}
