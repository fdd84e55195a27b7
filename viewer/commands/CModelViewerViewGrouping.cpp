// Registering the selected points as a point-cloud group (context menu command
// 32835): the dialog first, then, in one hold of the view lock, the undo snapshot
// and the move, unless a host load came while the dialog was open.

#include "viewer/render/CModelViewerView.h"

#include "outside/CModelDataMng.h"
#include "platform/MessageBox.h"
#include "viewer/buffers/ViewBuffersState.h"
#include "viewer/commands/CEditPCloudGroupDlg.h"
#include "viewer/commands/GroupRegistration.h"
#include "viewer/dialogs/DialogRunner.h"
#include "viewer/files/UndoStep.h"
#include "viewer/files/ViewProgress.h"

#include <mutex>

namespace {

constexpr unsigned kRegisterAsGroup = 32835;
constexpr std::uint16_t kGroupCloudsContent = 0x01;

} // namespace

void CModelViewerView::RegisterGroupingCommands(CommandMap& map)
{
    map.On(kRegisterAsGroup, [this] { RegisterSelectionAsGroup(); });
}

void CModelViewerView::InvalidateLegends()
{
    m_legendDirty = 1;
}

void CModelViewerView::RegisterSelectionAsGroup()
{
    CEditPCloudGroupDlg::Values values;
    ConfirmedScene confirmed;
    const bool read = ReadStore<bool>(
        [&](const CModelDataMng& store) {
            confirmed = ConfirmScene();
            for (int i = 0; i < store.GetGroupCount(); ++i)
                if (const CPCloudMng* g = store.GetGroup(i))
                    values.allDisplayNames.push_back(grouping::DisplayName(*g));
            for (std::int64_t i : grouping::ListedGroups(store)) {
                const CPCloudMng& g = *store.GetGroup(i);
                values.listed.push_back({grouping::DisplayName(g), g.m_memo, g.m_nColor});
            }
            values.newGroupColour =
                CModelDataMng::GetDefPointCloudGroupCol(static_cast<std::uint16_t>(store.GetGroupCount()));
            return true;
        },
        false);
    if (!read) {
        tessara::MessageBox(filetexts::kBusy, filetexts::kCaption, tessara::MB_ICONWARNING, this);
        return;
    }
    values.preferNewGroup = m_newGroupOnRegister;
    if (tessara::RunDialog<CEditPCloudGroupDlg>(this, values) != tessara::IDOK)
        return;
    m_newGroupOnRegister = values.newGroup;
    // The points the user registered are the selection of when the dialog opened:
    // a host load since then has cleared it (and may have changed the list), so the
    // registration is refused in words rather than done on another scene.
    const ConfirmedAct done = ActOnConfirmed(
        confirmed, kGroupCloudsContent,
        [&](const std::string& step) {
            const bool moved = values.newGroup == 1
                                   ? MoveSelectionToNewGroupLocked(step, values.name, values.memo, values.colour)
                                   : MoveSelectionToGroupLocked(step, values.listIndex, values.memo, values.colour);
            FinishSelectionMove();
            return moved;
        },
        [&] { return !BuffersState().pickBuckets.empty() || values.newGroup != 1; });
    if (done == ConfirmedAct::HostChanged)
        TellHostChangedMeanwhile();
    update();
}

bool CModelViewerView::MoveSelectionToNewGroupLocked(const std::string& step, const std::string& name,
                                                     const std::string& memo, COLORREF colour)
{
    auto group = std::make_unique<CPCloudMng>();
    group->m_name = name;
    group->m_memo = memo;
    group->m_nColor = colour;
    grouping::MoveSelectedPoints(ModelStore(), BuffersState().pickBuckets, *group);
    if (group->GetCloudPointSize() == 0)
        return false;
    group->m_nDataFlag = 1;
    NoteUndoGroupAdded(step, *group);
    ModelStore().AddGroup(std::move(group));
    return true;
}

bool CModelViewerView::MoveSelectionToGroupLocked(const std::string& step, int listIndex, const std::string& memo,
                                                  COLORREF colour)
{
    // The list was read before the dialog, in the scene the user confirmed.
    const auto listed = grouping::ListedGroups(ModelStore());
    if (listIndex < 0 || static_cast<std::size_t>(listIndex) >= listed.size())
        return false;
    CPCloudMng& target = *ModelStore().GetGroup(listed[static_cast<std::size_t>(listIndex)]);
    const bool headerChanged = target.m_memo != memo || target.m_nColor != colour;
    target.m_memo = memo;
    target.m_nColor = colour;
    NoteUndoHeaderSet(step, target, kHeaderMemo | kHeaderColour);
    return grouping::MoveSelectedPoints(ModelStore(), BuffersState().pickBuckets, target).moved > 0 || headerChanged;
}

void CModelViewerView::FinishSelectionMove()
{
    BuffersState().pickBuckets.clear();
    ClearPickBuckets();
    m_groupTreeDirty = 1;
    InvalidateLegends();
    InvalidateAllBuffers();
    InvalidateScene();
}
