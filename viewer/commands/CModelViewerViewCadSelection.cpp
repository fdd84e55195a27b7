// The CAD figure edit mode's click: the figure under the pointer joins, replaces
// or leaves the CAD selection, and the figures are drawn again with the selected
// ones in the CAD edit colour.

#include "viewer/render/CModelViewerView.h"

#include "outside/CModelDataMng.h"
#include "viewer/buffers/ViewBuffersState.h"
#include "viewer/commands/CadSelection.h"
#include "viewer/commands/ScenePick.h"
#include "viewer/render/ScreenProjector.h"
#include "viewer/render/ViewConstants.h"

#include <optional>

int CModelViewerView::ClickSelect(int x, int y)
{
    if (m_toolMode != toolmode::kCadEdit) return 1;
    if (m_clientWidth <= 0 || m_clientHeight <= 0) return 0;
    ViewBuffersState& buffers = BuffersState();
    // Only figures the picture shows can be clicked.
    const bool figuresDrawn = m_settings.cadSwitch != 0 && buffers.book.Switch(DrawSwitch::CadFigures) != 0;
    std::optional<std::int64_t> figure;
    if (figuresDrawn) {
        const ScreenProjector projector = CurrentProjector();
        // Like a paint, the click reads the store only when it is free at once; a
        // click during a load leaves the selection as it was.
        using Answer = std::optional<std::optional<std::int64_t>>;
        const Answer answer = ReadStore<Answer>(
            [&](const CModelDataMng& store) {
                return Answer(scenepick::CadFigureAt(store, projector, x, y, m_pickTolerance));
            },
            std::nullopt);
        if (!answer) return 0;
        figure = *answer;
    }
    const cadselect::Keys keys{m_buttonModifiers.testFlag(Qt::ShiftModifier),
                               m_buttonModifiers.testFlag(Qt::ControlModifier)};
    if (cadselect::ApplyClick(buffers.selectedCadElements, figure, keys)) {
        buffers.book.Kind(DrawableKind::CadHighlight).releasePending = 1;
        InvalidateScene();
    }
    return 1;
}
