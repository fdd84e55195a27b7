// The point colour buttons, the edit colour dialogs, the right-click style menu
// and the legend refresh of the view.

#include "viewer/render/CModelViewerView.h"

#include "outside/CModelDataMng.h"
#include "viewer/buffers/ViewBuffersState.h"
#include "viewer/commands/DisplayCommandIds.h"
#include "viewer/commands/StyleRules.h"
#include "viewer/dialogs/ColorDialogService.h"
#include "viewer/files/FileFormatConstants.h"
#include "viewer/files/ViewFilesState.h"
#include "viewer/render/ShellHooks.h"

#include <QActionGroup>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <mutex>

namespace {

// An unset hook means there is nothing to close, and the hook's result is ignored.
void Close(const std::function<bool()>& close)
{
    if (close)
        close();
}

// Remembers whether Escape closed the menu.
class EscapeWatch : public QObject {
public:
    bool escape = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            escape = true;
        // The key event is only noted, never eaten, so Escape still closes the menu as usual.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void CModelViewerView::RegisterColouringCommands(CommandMap& map)
{
    // The codes follow the order of the list: height 1, RGB 2, mono 3, intensity 4, group 5. These
    // are the same codes the OnAssort handlers pass.
    short mode = 1;
    for (unsigned id : {cmd::kPointHeight, cmd::kPointRgb, cmd::kPointMono, cmd::kPointIntensity, cmd::kPointGroup}) {
        const short pressed = mode++;
        // pressed is captured by value, so each command keeps its own code.
        map.On(id, [this, pressed] { SetPointColourMode(pressed); });
    }
    map.On(cmd::kCadFigureColour, [this] { ChooseElementColor(); });
    // Recolouring figures is offered only while at least one CAD figure is selected.
    map.OnUpdate(cmd::kCadFigureColour, [this](CommandUi& ui) { ui.enabled = GetSelectedElementCount() > 0; });
    map.On(cmd::kCadEditColour, [this] { ChooseCadEditColor(); });
}

void CModelViewerView::SetPointColourMode(short pressed)
{
    const short previous = m_pointColourMode;
    m_pointColourMode = style::NextPointColourMode(previous, pressed);
    const style::ColourModeLegends legends =
        style::LegendsForColourMode(previous, m_pointColourMode, m_settings.tinPictureMode);
    // The height legend may be left alone when the action is neither Update nor Close.
    if (legends.height == style::LegendAction::Update)
        UpdateHeightLegend();
    else if (legends.height == style::LegendAction::Close)
        Close(ShellHooks::Instance().closeElevationLegend);
    // For intensity, any action other than Update closes the legend.
    if (legends.intensity == style::LegendAction::Update)
        UpdateIntensityLegend();
    else
        Close(ShellHooks::Instance().closeIntensityLegend);
    InvalidateScaleCaption();
    // This only raises the request. The next frame recolours every group's points under the lock.
    RequestRecolourPoints();
    InvalidateScene();
}

void CModelViewerView::OnAssortHigh() { SetPointColourMode(1); }
void CModelViewerView::OnAssortColor() { SetPointColourMode(2); }
void CModelViewerView::OnAssortMono() { SetPointColourMode(3); }
void CModelViewerView::OnAssortIntensity() { SetPointColourMode(4); }
void CModelViewerView::OnAssortPclGroup() { SetPointColourMode(5); }

std::optional<COLORREF> CModelViewerView::RunEditColourDialog()
{
    // The dialog opens at the pointer, bounded by the view's screen rectangle. The custom colours
    // the user defines are kept in m_settings.
    ColorDialogPlacement placement;
    placement.atCursor = true;
    placement.ownerRect = QRect(mapToGlobal(QPoint(0, 0)), size());
    placement.cursor = QCursor::pos();
    placement.caption = "作図色選択";
    return ChooseColor(m_settings.cadEditColour, this, placement, &m_settings.customColours);
}

void CModelViewerView::ChooseCadEditColor()
{
    const auto chosen = RunEditColourDialog();
    if (!chosen)
        return;
    // The colour is stored even with nothing selected. The highlight buffers are released only
    // when a selection would show it.
    m_settings.cadEditColour = *chosen;
    // The selected figures show the new colour.
    if (!BuffersState().selectedCadElements.empty()) {
        BuffersState().book.Kind(DrawableKind::CadHighlight).releasePending = 1;
        InvalidateScene();
    }
}

void CModelViewerView::ChooseElementColor()
{
    // The figures recoloured are those selected when the dialog opened: a host
    // load while it is open replaces the figures, and then nothing is recoloured
    // and the user is told so.
    ConfirmedScene confirmed;
    std::vector<std::int64_t> selected;
    {
        // The scene check and the copy of the selection happen under the view mutex. The dialog
        // then runs without holding it.
        std::lock_guard lock(ViewMutex());
        confirmed = ConfirmScene();
        selected = BuffersState().selectedCadElements;
    }
    const auto chosen = RunEditColourDialog();
    if (!chosen)
        return;
    // Duplicate indices recolour once, for example {4, 2, 4} becomes {2, 4}.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    CancelRefinement();
    // A recolour is an edit of the figures: 元に戻す takes it back.
    const ConfirmedAct done = ActOnConfirmed(
        confirmed, fileformat::kCadFigures,
        [&](const std::string&) {
            auto& figures = ModelStore().m_elmList;
            bool changed = false;
            for (std::int64_t index : selected) {
                if (index < 0 || index >= static_cast<std::int64_t>(figures.size()))
                    continue;  // removed since it was selected
                CElmData& figure = figures[static_cast<std::size_t>(index)];
                // changed stays false when every figure already has the chosen colour, so
                // sceneChanged is left alone and the act reports no change.
                changed = changed || figure.m_nColor != *chosen;
                figure.m_nColor = *chosen;
            }
            if (changed)
                FilesState().sceneChanged = 1;
            return changed;
        },
        [&] { return !selected.empty(); });
    // Outcomes other than Done or HostChanged return with no message and no redraw.
    if (done == ConfirmedAct::HostChanged) {
        TellHostChangedMeanwhile();
        return;
    }
    if (done != ConfirmedAct::Done)
        return;
    // Only the figure buffers are released, so they are rebuilt with the new colours.
    BuffersState().book.Kind(DrawableKind::CadFigure).releasePending = 1;
    InvalidateScene();
}

CModelViewerView::ContextMenuAnswer CModelViewerView::TrackContextMenu(QMenu& menu, QPoint globalPoint)
{
    // A tracker set on the view replaces running the menu, and its answer is used as it is.
    if (m_contextMenuTracker)
        return m_contextMenuTracker(menu, globalPoint);
    EscapeWatch watch;
    menu.installEventFilter(&watch);
    ContextMenuAnswer answer;
    // The command is the chosen item's id. Nothing chosen leaves command as the answer's default.
    if (QAction* chosen = menu.exec(globalPoint))
        answer.command = chosen->data().toInt();
    menu.removeEventFilter(&watch);
    answer.escape = watch.escape;
    const double ratio = devicePixelRatioF();
    const QPoint local = mapFromGlobal(QCursor::pos());
    // The cursor is turned from logical into device pixels. For example, with ratio 1.5, (100, 40)
    // becomes (150, 60).
    answer.cursor = QPoint(static_cast<int>(local.x() * ratio), static_cast<int>(local.y() * ratio));
    return answer;
}

void CModelViewerView::ShowContextMenu(QPoint clientPoint)
{
    QMenu menu(this);
    // Item ids run on from first, and only the item whose id equals checked is ticked.
    const auto addItems = [](QMenu* sub, int first, const std::vector<const char*>& labels, int checked) {
        for (std::size_t i = 0; i < labels.size(); ++i) {
            QAction* action = sub->addAction(QString::fromUtf8(labels[i]));
            const int id = first + static_cast<int>(i);
            action->setData(id);
            action->setCheckable(true);
            action->setChecked(id == checked);
        }
    };
    addItems(menu.addMenu(QStringLiteral("点群の表示サイズ")), style::kPointSizeFirst,
             {"極小", "小さい", "普通", "大きい"}, style::CheckedPointSizeItem(GetPointSizeIndex()));
    menu.addSeparator();
    addItems(menu.addMenu(QStringLiteral("CAD図形の線幅")), style::kLineWidthFirst, {"1.0", "2.0", "3.0", "4.0", "5.0"},
             style::CheckedLineWidthItem(m_settings.cadLineWidthIndex));

    // The client point is in device pixels and is divided back into logical ones. For example,
    // with ratio 2, (300, 200) becomes (150, 100). A ratio of 0 or less counts as 1.
    const double ratio = devicePixelRatioF() > 0.0 ? devicePixelRatioF() : 1.0;
    const QPoint global = mapToGlobal(QPoint(static_cast<int>(clientPoint.x() / ratio),
                                             static_cast<int>(clientPoint.y() / ratio)));
    // m_menuOpen becomes true only when the menu chose nothing and MenuDismissedByClick says a
    // click closed it.
    m_menuOpen = false;
    const ContextMenuAnswer answer = TrackContextMenu(menu, global);
    // ApplyMenuChoice writes the chosen size or width into m_settings, and a true result redraws
    // the scene.
    if (style::ApplyMenuChoice(answer.command, m_settings)) {
        InvalidateScene();
    } else if (answer.command == 0 &&
               style::MenuDismissedByClick(answer.escape, answer.cursor, m_clientWidth, m_clientHeight)) {
        m_menuOpen = true;
    }
}

void CModelViewerView::RefreshValueLegends()
{
    // Unlike UpdateLegends, this never closes a legend. It refreshes the height legend for TIN
    // mode 4 or point mode 1, and the intensity legend for point mode 4.
    if (m_settings.tinPictureMode == 4 || m_pointColourMode == 1)
        UpdateHeightLegend();
    if (m_pointColourMode == 4)
        UpdateIntensityLegend();
}

void CModelViewerView::UpdateLegends()
{
    // Nothing happens until the legends are marked dirty, and the flag is cleared only after every
    // legend has been handled.
    if (m_legendDirty == 0)
        return;
    if (m_settings.tinPictureMode == 4 || m_pointColourMode == 1)
        UpdateHeightLegend();
    else
        Close(ShellHooks::Instance().closeElevationLegend);
    // The slope legend needs TIN mode 2 and at least one shown triangle.
    if (m_settings.tinPictureMode == 2 && CountShownTinTriangles() > 0)
        ShowSlopeLegendWindow();
    else
        Close(ShellHooks::Instance().closeSlopeLegend);
    if (m_pointColourMode == 4)
        UpdateIntensityLegend();
    else
        Close(ShellHooks::Instance().closeIntensityLegend);
    m_legendDirty = 0;
}
