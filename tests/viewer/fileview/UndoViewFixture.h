#pragma once

// The main frame with its view and group pane, driven as a user drives it for the
// undo tests: host files sent by fake-host, the ribbon's commands through the
// frame's router, polygon selections by clicks, the pane's commands on the node a
// label click selected, scripted dialogs and boxes, and model files opened through
// the open command's file list. The groups' state (name, points, TIN, show flags)
// is read by group id for the comparisons.

#include "outside/CModelDataMng.h"
#include "platform/Files.h"
#include "platform/MemoryProfile.h"
#include "platform/Process.h"
#include "viewer/app/CMainFrame.h"
#include "viewer/buffers/ViewBuffersState.h"
#include "viewer/commands/CEditPCloudGroupDlg.h"
#include "viewer/commands/DisplayCommandIds.h"
#include "viewer/dialogs/CDeleteDlg.h"
#include "viewer/dialogs/ColorDialogService.h"
#include "viewer/dialogs/DialogRunner.h"
#include "viewer/dialogs/MakeTinDlg.h"
#include "viewer/files/ExportHooks.h"
#include "viewer/files/ViewFilesState.h"
#include "viewer/grouppane/CGroupRenameDlg.h"
#include "viewer/grouppane/CGroupView.h"
#include "viewer/grouppane/GroupTreePlan.h"
#include "viewer/render/ViewConstants.h"

#include "tests/support/BuildProgram.h"
#include "tests/support/PointerMove.h"
#include "tests/viewer/commands/CommandViewFixture.h"
#include "tests/viewer/grouppane/ShownFrame.h"
#include "tests/viewer/grouppane/TreeClicks.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace undotest {

namespace fs = std::filesystem;

constexpr unsigned kFileOpen = 57601;
constexpr unsigned kRegisterAsGroup = 32835;
constexpr unsigned kMakeTinFromCad = 32791;
constexpr unsigned kDeleteDialog = 32803;
constexpr unsigned kUndoKey = 57643;

// One group as the comparisons see it.
struct GroupState {
    std::string name;
    std::int32_t number = 0;
    std::array<std::int32_t, 3> shown{};  // group, points, TIN
    std::vector<std::array<float, 3>> points;
    std::vector<COLORREF> colours;
    // The TIN as it is drawn: each face by its corners' coordinates, in order. The
    // vertex list itself is left out, since re-indexing a TIN before a save or a
    // meshing (unused and repeated vertices dropped) changes no face.
    std::vector<std::array<float, 9>> faces;
    bool operator==(const GroupState&) const = default;
};

// The groups by id, and their order.
struct SceneState {
    std::map<std::uint64_t, GroupState> groups;
    std::vector<std::uint64_t> order;
};

inline GroupState StateOf(const CPCloudMng& g)
{
    GroupState s;
    s.name = g.m_name;
    s.number = g.m_nNameNumber;
    s.shown = {g.m_nShowGroup, g.m_nShowPCloud, g.m_nShowTin};
    for (const auto& p : g.m_points) {
        s.points.push_back({p.x, p.y, p.z});
        s.colours.push_back(p.colour);
    }
    for (const auto& t : g.m_triangles) {
        std::array<float, 9> face{};
        bool drawn = true;
        for (int k = 0; k < 3 && drawn; ++k) {
            drawn = t[k] < g.m_vertices.size();
            if (!drawn) break;
            const auto& v = g.m_vertices[t[k]];
            face[3 * k] = v.x, face[3 * k + 1] = v.y, face[3 * k + 2] = v.z;
        }
        // A face with two corners in one place draws nothing.
        const auto corner = [&](int k) { return std::array<float, 3>{face[3 * k], face[3 * k + 1], face[3 * k + 2]}; };
        if (drawn && corner(0) != corner(1) && corner(1) != corner(2) && corner(2) != corner(0)) s.faces.push_back(face);
    }
    return s;
}

// What differs between two states of one group, in words.
inline std::string Differences(const GroupState& want, const GroupState& got)
{
    std::ostringstream out;
    if (want.name != got.name || want.number != got.number)
        out << " name " << want.name << "/" << want.number << " but " << got.name << "/" << got.number << ";";
    if (want.shown != got.shown)
        out << " flags " << want.shown[0] << want.shown[1] << want.shown[2] << " but " << got.shown[0] << got.shown[1]
            << got.shown[2] << ";";
    if (want.points != got.points || want.colours != got.colours)
        out << " points " << want.points.size() << " but " << got.points.size() << (want.points.size() == got.points.size() ? " (others)" : "") << ";";
    if (want.faces != got.faces)
        out << " TIN " << want.faces.size() << " faces but " << got.faces.size()
            << (want.faces.size() == got.faces.size() ? " (others)" : "") << ";";
    return out.str();
}

// fake-host handing a host file over on a thread of its own, for a load that meets
// another command: the exit status stays -1 while the host waits for the answer.
class HostSendInBackground {
public:
    explicit HostSendInBackground(const fs::path& file)
    {
        const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
        m_thread = std::thread([this, command = (bin / "fake-host").string(), file] {
            m_status.store(tessara::RunProcess({command, "send", "1", file.string()}));
        });
    }
    ~HostSendInBackground() { m_thread.join(); }
    HostSendInBackground(const HostSendInBackground&) = delete;
    HostSendInBackground& operator=(const HostSendInBackground&) = delete;
    bool Answered() const { return m_status.load() != -1; }
    int Status() const { return m_status.load(); }

private:
    std::atomic<int> m_status{-1};
    std::thread m_thread;
};

// The colour dialog answered by a function, run while it is "open".
class ColourAnswer : public ColorDialogService {
public:
    explicit ColourAnswer(std::function<std::optional<COLORREF>()> answer) : m_answer(std::move(answer)) {}
    std::optional<COLORREF> Choose(COLORREF, QWidget*, const ColorDialogPlacement&, CustomColours*) override
    {
        return m_answer();
    }

private:
    std::function<std::optional<COLORREF>()> m_answer;
};

// Waits on this thread, without pumping events, until another thread waits for the
// view lock; false only when none comes for a minute (a hang).
inline bool UntilLockIsAwaited(TestView& view)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (view.ViewMutex().Waiting() == 0) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class UndoViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_boxes = InstallCommandTestServices(m_previousBoxes);
        m_work = fs::temp_directory_path() / ("tessara-undo-" + std::to_string(::getpid()));
        fs::create_directories(m_work);
        grouppanetest::ShownFrame shown = grouppanetest::ShowFrame(&m_appCommands, QSize(900, 700));
        m_frame = std::move(shown.frame);
        m_view = shown.view;
        ASSERT_TRUE(shown.drawn);
        m_boxes->lockHeld = [view = m_view] { return view->ViewMutex().HeldByThisThread(); };
        m_dialogs = std::make_unique<tessara::ScopedDialogScript>();
        m_chooseFile = TheExportHooks().chooseFile;
    }
    void TearDown() override
    {
        TheExportHooks().chooseFile = m_chooseFile;
        m_dialogs.reset();
        CMainFrame::SetMainWindow(nullptr);
        m_frame.reset();
        RemoveCommandTestServices(m_previousBoxes);
        std::error_code ignored;
        fs::remove_all(m_work, ignored);
    }

    CModelDataMng& Store() { return m_view->ModelStore(); }
    CGroupView& Pane() { return *m_frame->GroupView(); }
    bool Route(unsigned id) { return m_frame->RouteCommand(id); }
    bool CanUndo()
    {
        m_frame->UpdateCommandUi();
        return m_frame->Router().QueryUi(cmd::kUndo).enabled;
    }
    template <class Dlg>
    void Answer(std::function<int(typename Dlg::Values&)> answer)
    {
        AnswerUnlocked<Dlg>(**m_dialogs, *m_view, std::move(answer));
    }
    // The next frame drawn (the group tree is brought up to date at its start).
    QImage Frame() { return NextFrame(*m_view); }

    // A host file made by make-hostfile with these options, handed over by fake-host.
    void SendHostFile(const std::string& options)
    {
        const fs::path file = m_work / ("host-" + std::to_string(m_hostFiles++) + ".dat");
        ASSERT_EQ(RunBuildProgram("make-hostfile " + options + " " + file.string()), 0);
        SendCopyOf(file);
    }
    // The site's ground scan handed over by the host and seen from above: its id.
    std::uint64_t SiteFromAbove()
    {
        SendHostFile("--site --spacing 0.5");
        const std::uint64_t scan = IdOf("現況点群");
        EXPECT_NE(scan, 0u);
        EXPECT_TRUE(Route(cmd::kShowUp));
        Frame();
        return scan;
    }
    // A copy of a host file handed over by fake-host (the viewer deletes what it read).
    void SendCopyOf(const fs::path& original)
    {
        const fs::path file = CopyToSend(original);
        ASSERT_EQ(RunBuildProgram("fake-host send 1 " + file.string()), 0);
        Frame();
    }
    // A model file of the examples (with its picture, when it has one) opened
    // through the open command's list.
    void OpenExample(const std::string& relative)
    {
        const fs::path source = fs::path(TESSARA_SOURCE_DIR_PATH) / relative;
        const fs::path model = m_work / source.filename();
        fs::copy_file(source, model, fs::copy_options::overwrite_existing);
        fs::path picture = source;
        picture.replace_extension(".jpg");
        if (fs::exists(picture))
            fs::copy_file(picture, m_work / picture.filename(), fs::copy_options::overwrite_existing);
        OpenModel(model);
    }
    void OpenModel(const fs::path& model)
    {
        TheExportHooks().chooseFile = [model](const std::string&, const std::string&, const std::string&) {
            return std::optional<std::string>(model.string());
        };
        ASSERT_TRUE(Route(kFileOpen));
        TheExportHooks().chooseFile = m_chooseFile;
        Frame();
    }

    // Where a user point shows in the view.
    QPoint At(double x, double y, double z) { return WhereShown(*m_view, x, y, z); }
    void ClickView(QPoint p) { QTest::mouseClick(m_view, Qt::LeftButton, {}, p); }
    // The pointer moved over the view, no button held.
    void MoveOverView(QPoint p) { MovePointerOver(*m_view, p); }
    void Key(Qt::Key key) { QTest::keyClick(m_view, key); }
    // Ctrl+Z: the command the frame's key routes (the key itself waits for the
    // window to be active, which the shared display may take back).
    void CtrlZ() { ASSERT_TRUE(Route(kUndoKey)); }
    // The points inside the plan rectangle selected with the point selection's
    // polygon clicks (the view seen from above).
    void SelectRectangle(double x0, double y0, double x1, double y1, double z)
    {
        ASSERT_TRUE(Route(cmd::kPointSelect));
        for (const auto& [x, y] : std::vector<std::pair<double, double>>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
            ClickView(At(x, y, z));
        Key(Qt::Key_Return);
        ASSERT_TRUE(Route(cmd::kPointSelect));  // back out of the mode; the selection stays
    }
    // CAD選択 and a click on the middle of a figure's first segment, figure after
    // figure until one click selects one: its index, -1 when none did.
    std::int64_t SelectOneFigure()
    {
        EXPECT_TRUE(Route(cmd::kCadSelect));
        for (std::size_t i = 0; i < Store().m_elmList.size(); ++i) {
            const CElmData& figure = Store().m_elmList[i];
            if (figure.m_ptLists.empty() || figure.m_ptLists[0].size() < 2) continue;
            const PT& a = figure.m_ptLists[0][0];
            const PT& b = figure.m_ptLists[0][1];
            ClickView(At((a.x() + b.x()) / 2, (a.y() + b.y()) / 2, (a.z() + b.z()) / 2));
            Frame();
            const auto& selected = m_view->BuffersState().selectedCadElements;
            if (selected.size() == 1) return selected[0];
        }
        return -1;
    }
    std::size_t SelectedPoints()
    {
        std::size_t n = 0;
        for (const auto& bucket : m_view->BuffersState().pickBuckets) n += bucket.points.size();
        return n;
    }
    // The selection's points removed with the Delete key after a yes.
    void DeleteSelectedPoints()
    {
        m_boxes->QueueAnswer(tessara::IDYES);
        Key(Qt::Key_Delete);
        Frame();
    }
    // Points with an elevation in [lower, upper] removed through the delete dialog.
    void DeleteByElevation(double lower, double upper)
    {
        ASSERT_TRUE(Route(kDeleteDialog));
        CDeleteDlg* dialog = m_view->DeleteDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(ProcessEventsUntil([&] { return dialog->isVisible(); }));
        m_boxes->QueueAnswer(tessara::IDYES);
        const std::size_t boxes = m_boxes->Count();
        ApplyElevationRange(*dialog, lower, upper);
        ASSERT_TRUE(ProcessEventsUntil([&] { return m_view->DeleteDialog() == nullptr && m_boxes->Count() > boxes; }));
        Frame();
    }
    // The shown clouds meshed by 点群からTIN (sampling declined).
    void MakeTinFromPoints()
    {
        Answer<MakeTinDlg>([](MakeTinDlg::Values&) { return tessara::IDOK; });
        ASSERT_TRUE(Route(cmd::kMakeTin));
        Frame();
    }
    // The face whose centre shows at this user point deleted with a click.
    void DeleteFaceAt(double x, double y, double z)
    {
        ASSERT_TRUE(Route(cmd::kTinFaceDelete));
        Frame();
        const auto point = At(x, y, z);
        ClickView(point);
        ASSERT_TRUE(Route(cmd::kTinFaceDelete));  // the mode ends
        Frame();
    }

    // The group with this name (its id), 0 when there is none.
    std::uint64_t IdOf(const std::string& name)
    {
        std::lock_guard lock(m_view->ViewMutex());
        for (const auto& g : Store().m_groups)
            if (g && g->m_name == name && (g->GetCloudPointSize() > 0 || g->GetTriangleCount() > 0))
                return grouptree::GroupId(*g);
        return 0;
    }
    CPCloudMng* Group(std::uint64_t id) { return Store().GetGroup(grouptree::FindGroup(Store(), id)); }
    CPCloudMng* Group(const std::string& name) { return Group(IdOf(name)); }
    // A label click on the group's node in the pane, as the pane commands need.
    void SelectGroupNode(std::uint64_t id)
    {
        QTreeWidgetItem* item = Pane().ItemOf({grouptree::NodeKind::Group, id, 0});
        ASSERT_NE(item, nullptr) << "no node for group " << id;
        const QRect rect = grouppanetest::ShownItemRect(Pane().Tree(), item);
        QTest::mouseClick(Pane().Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.left() + 48, rect.center().y()));
        QApplication::processEvents();
        ASSERT_EQ(Pane().Tree()->currentItem(), item);
    }
    // A click on the check box of a node.
    void ClickBox(const grouptree::NodeKey& key)
    {
        QTreeWidgetItem* item = Pane().ItemOf(key);
        ASSERT_NE(item, nullptr);
        const QPoint box = grouppanetest::CheckBoxCentre(Pane().Tree(), item);
        QTest::mouseClick(Pane().Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, box);
        QApplication::processEvents();
        Frame();
    }
    void CopyGroup(std::uint64_t id)
    {
        SelectGroupNode(id);
        ASSERT_TRUE(Route(grouppane::kGroupCopy));
        Frame();
    }
    void RenameGroup(std::uint64_t id, const std::string& name)
    {
        SelectGroupNode(id);
        Answer<CGroupRenameDlg>([name](CGroupRenameDlg::Values& v) {
            v.name = name;
            return tessara::IDOK;
        });
        ASSERT_TRUE(Route(grouppane::kGroupRename));
        Frame();
    }
    void DeleteGroupNode(const grouptree::NodeKey& key)
    {
        QTreeWidgetItem* item = Pane().ItemOf(key);
        ASSERT_NE(item, nullptr);
        const QRect rect = grouppanetest::ShownItemRect(Pane().Tree(), item);
        QTest::mouseClick(Pane().Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.left() + 48, rect.center().y()));
        QApplication::processEvents();
        m_boxes->QueueAnswer(tessara::IDYES);
        ASSERT_TRUE(Route(grouppane::kGroupDelete));
        Frame();
    }
    // The registration dialog answered OK for a new group, or for the listed group at
    // listIndex; whileOpen runs first, while the dialog is open.
    void AnswerRegistration(const std::string& newName, int listIndex = -1, std::function<void()> whileOpen = {})
    {
        Answer<CEditPCloudGroupDlg>([newName, listIndex, whileOpen](CEditPCloudGroupDlg::Values& v) {
            if (whileOpen) whileOpen();
            v.newGroup = listIndex < 0 ? 1 : 0;
            v.name = newName;
            v.listIndex = listIndex;
            v.memo = "登録";
            v.colour = 0x00336699;
            return tessara::IDOK;
        });
    }
    // The selection registered as a new group, or into the listed group at listIndex.
    void RegisterSelection(const std::string& newName, int listIndex = -1)
    {
        AnswerRegistration(newName, listIndex);
        ASSERT_TRUE(Route(kRegisterAsGroup));
        Frame();
    }
    bool Undo()
    {
        const bool routed = Route(cmd::kUndo);
        Frame();
        return routed;
    }

    // Every group's state, after a frame has brought the tree (and the names it
    // gives or takes) up to date.
    SceneState State()
    {
        Frame();
        SceneState state;
        std::lock_guard lock(m_view->ViewMutex());
        for (const auto& g : Store().m_groups) {
            if (!g) continue;
            const std::uint64_t id = grouptree::GroupId(*g);
            state.order.push_back(id);
            state.groups[id] = StateOf(*g);
        }
        return state;
    }
    // A copy of a host file, to be handed over once (the viewer deletes what it read).
    fs::path CopyToSend(const fs::path& original)
    {
        const fs::path file = m_work / ("sent-" + std::to_string(m_hostFiles++) + ".dat");
        fs::copy_file(original, file, fs::copy_options::overwrite_existing);
        return file;
    }
    // The bytes of the exchange file the host asks for with command 4 (TINs and points).
    std::string ExchangeFileBytes()
    {
        const fs::path file = m_work / ("exchange-" + std::to_string(m_hostFiles++) + ".dat");
        EXPECT_EQ(RunBuildProgram("fake-host send 4 " + file.string()), 0);
        return tessara::ReadWholeFile(file.string()).value_or("");
    }
    // The shown TINs the host gets with command 19: {TINs, triangles}.
    std::pair<int, int> ShownTins()
    {
        const fs::path file = m_work / ("tins-" + std::to_string(m_hostFiles++) + ".dat");
        const fs::path reply = m_work / "reply.txt";
        EXPECT_EQ(RunBuildProgram("fake-host send 19 " + file.string(), reply.string()), 0);
        const std::string text = tessara::ReadWholeFile(reply.string()).value_or("");
        int tins = -1, triangles = -1;
        if (const auto at = text.find("triangles="); at != std::string::npos)
            std::sscanf(text.c_str() + at, "triangles=%d tins=%d", &triangles, &tins);
        return {tins, triangles};
    }
    // The point records of an .sim export of the scene.
    int SimPoints()
    {
        const fs::path sim = m_work / "export.sim";
        EXPECT_EQ(m_view->SaveFile(sim.string()), 1);
        const std::optional<std::string> text = tessara::ReadWholeFile(sim.string());
        if (!text) return -1;
        int n = 0;
        for (std::size_t at = text->find("A01,"); at != std::string::npos; at = text->find("A01,", at + 4)) ++n;
        return n;
    }

    CommandMap m_appCommands;
    std::unique_ptr<CMainFrame> m_frame;
    TestView* m_view = nullptr;  // the frame's
    std::shared_ptr<LockCheckingBoxes> m_boxes;
    std::shared_ptr<tessara::MessageBoxService> m_previousBoxes;
    std::unique_ptr<tessara::ScopedDialogScript> m_dialogs;
    decltype(ExportHooks::chooseFile) m_chooseFile;
    fs::path m_work;
    int m_hostFiles = 0;
};

} // namespace undotest
