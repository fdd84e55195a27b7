// Random sequences of 10 to 30 commands as a user runs them on small scenes: point
// deletions by polygon and by elevation, group registrations, the group pane's copy,
// rename and delete, TIN from points and from CAD figures, the three TIN edits,
// CAD deletions, host loads, opening a model, the boxes of the elevation data, the
// CAD drawing and the part drawing cleared and ticked, and 元に戻す between them and
// at the end, now and then with a host load arriving while the undo runs, or while
// a deletion's question is open (the deletion then changes nothing and says so,
// and the load is a step of its own). After
// each undo every group's name, points, TIN and show flags are what they were
// before the undone command wherever that command changed them, and as they were
// before the undo everywhere else; the groups it added are gone. The same holds for
// the CAD figures, the CAD TIN, the part drawing and the elevation data, and for
// the show flags of those layers (a layer without data shows its box ticked). A
// load that arrives during an undo waits for it and is a step of its own. A command
// that changed nothing keeps no step and reports no success.
//
// Each run takes a new seed and prints it; TESSARA_UNDO_SEED=<seed> repeats a run,
// and TESSARA_UNDO_TRAIL=1 prints the commands of a run that passes too.
#include "UndoViewFixture.h"

#include "viewer/buffers/ViewPickState.h"
#include "viewer/commands/GroupRegistration.h"
#include "viewer/files/ViewProgress.h"

#include <QLabel>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <random>

namespace {

using namespace undotest;
using grouptree::NodeKey;
using grouptree::NodeKind;

constexpr unsigned kTinVertexRemove = cmd::kTinVertexRemove;
constexpr unsigned kTinEdgeSwap = cmd::kTinEdgeSwap;

// The show flags of the layers beside the groups, by the pane's nodes.
constexpr std::array<NodeKind, 5> kLayerNodes = {NodeKind::CadRoot, NodeKind::CadTin, NodeKind::PartRoot,
                                                 NodeKind::PartPoints, NodeKind::PartLines};

// The sections beside the groups, reduced to what tells two states apart.
struct Sections {
    std::vector<std::array<double, 4>> cad;  // kind and first point of each figure
    GroupState cadTin;
    GroupState viewCloud;                    // with the elevation data's three flags
    std::array<std::int64_t, 2> part{};      // the part drawing's points and lines
    std::array<std::int32_t, 5> shown{};     // the flags of kLayerNodes
    std::map<int, std::int32_t> cadKinds;    // the layer flag of each figure kind present
    // Each group's memo and colour: with the groups' state, whether a command changed anything.
    std::map<std::uint64_t, std::pair<std::string, COLORREF>> looks;
    bool operator==(const Sections&) const = default;
};

// The data of one cloud and its show flags after an undo: as before the command
// where the command changed them, as they are now everywhere else.
void PutBackChanged(GroupState& want, const GroupState& before, const GroupState& after)
{
    if (before.points != after.points || before.colours != after.colours)
        want.points = before.points, want.colours = before.colours;
    if (before.faces != after.faces) want.faces = before.faces;
    for (std::size_t f = 0; f < 3; ++f)
        if (before.shown[f] != after.shown[f]) want.shown[f] = before.shown[f];
}

// The pane ticks the box of every layer without data.
void TickEmptyLayers(Sections& s)
{
    const bool cadTin = !s.cadTin.faces.empty();
    if (s.cad.empty() && !cadTin) s.shown[0] = 1;
    if (!cadTin) s.shown[1] = 1;
    if (s.part[0] == 0 && s.part[1] == 0) s.shown[2] = 1;
    if (s.part[0] == 0) s.shown[3] = 1;
    if (s.part[1] == 0) s.shown[4] = 1;
    std::map<int, std::int32_t> kinds;
    for (const auto& figure : s.cad) {
        const int kind = int(figure[0]);
        const auto it = s.cadKinds.find(kind);
        kinds[kind] = it == s.cadKinds.end() ? 1 : it->second;
    }
    s.cadKinds = std::move(kinds);
    GroupState& dem = s.viewCloud;
    if (dem.points.empty() && dem.faces.empty()) dem.shown[0] = 1;
    if (dem.points.empty()) dem.shown[1] = 1;
    if (dem.faces.empty()) dem.shown[2] = 1;
}

struct Scene {
    SceneState groups;
    Sections sections;
};

bool SameScene(const Scene& a, const Scene& b)
{
    return a.groups.order == b.groups.order && a.groups.groups == b.groups.groups && a.sections == b.sections;
}

// The status texts of the commands' success.
bool ReportsSuccess(const std::string& status) { return status.rfind("処理完了", 0) == 0; }

std::uint32_t BaseSeed()
{
    if (const char* given = std::getenv("TESSARA_UNDO_SEED")) return static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10));
    return static_cast<std::uint32_t>(std::random_device{}() ^ std::chrono::steady_clock::now().time_since_epoch().count());
}

class UndoSequenceTest : public UndoViewTest, public ::testing::WithParamInterface<int> {
protected:
    struct Step {
        std::string what;
        Scene before;
        Scene after;
    };

    void SetUp() override
    {
        UndoViewTest::SetUp();
        m_seed = BaseSeed() + static_cast<std::uint32_t>(GetParam());
        m_random.seed(m_seed);
        std::cout << "seed " << m_seed << " (TESSARA_UNDO_SEED=" << m_seed - static_cast<std::uint32_t>(GetParam())
                  << " repeats this run)\n";
        // Small host files handed over later, made once.
        for (const char* options : {"--points 60 --name 追加点群", "--points 40 --cad 4 --name 境界点群"}) {
            const fs::path file = m_work / ("extra-" + std::to_string(m_extraFiles.size()) + ".dat");
            ASSERT_EQ(RunBuildProgram("make-hostfile " + std::string(options) + " " + file.string()), 0);
            m_extraFiles.push_back(file);
        }
        m_extraFiles.push_back(fs::path(TESSARA_SOURCE_DIR_PATH) / "examples/viewer/slope-group.dat");
    }

    std::string Trail() const
    {
        std::string text;
        for (const std::string& s : m_trail) text += "\n  " + s;
        return "seed " + std::to_string(m_seed) + ", commands:" + text;
    }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    double Between(double a, double b) { return std::uniform_real_distribution<double>(a, b)(m_random); }

    Scene Now()
    {
        Scene scene;
        scene.groups = State();
        std::lock_guard lock(m_view->ViewMutex());
        for (const CElmData& e : Store().m_elmList) {
            const PT p = e.m_ptLists.empty() || e.m_ptLists[0].empty() ? PT(0, 0, 0) : e.m_ptLists[0][0];
            scene.sections.cad.push_back({double(e.m_nKind), p.x(), p.y(), p.z()});
        }
        scene.sections.cadTin = StateOf(Store().m_cadTin);
        scene.sections.viewCloud = StateOf(Store().m_viewCloud);
        scene.sections.part = {Store().PartPointCount(), Store().PartLineCount()};
        for (std::size_t i = 0; i < kLayerNodes.size(); ++i)
            scene.sections.shown[i] = *grouptree::ShowFlag(Store(), {kLayerNodes[i], 0, 0});
        for (const CModelDataMng::CadLayer& layer : Store().m_cadLayers)
            if (layer.present) scene.sections.cadKinds[layer.id] = layer.show;
        for (const auto& g : Store().m_groups)
            if (g) scene.sections.looks[grouptree::GroupId(*g)] = {g->m_memo, g->m_nColor};
        TickEmptyLayers(scene.sections);
        return scene;
    }

    // Runs one command and keeps, when it left an undo step, the scene before and
    // after it. A command that changed nothing kept no step and reported no success.
    // With a host load sent while its question is open, the command changes nothing
    // and says so; the load keeps its own step.
    enum class Ask { Plain, LoadWhileAsked, MayKeepAnEmptyStep };
    void Run(const std::string& what, const std::function<void()>& command, Ask ask = Ask::Plain)
    {
        const bool loadWhileAsked = ask == Ask::LoadWhileAsked;
        m_trail.push_back(what + (loadWhileAsked ? " + ホストから (質問中)" : ""));
        const Scene before = Now();
        const std::size_t stepsBefore = m_view->FilesState().undo0.Size();
        m_view->SetMainFrameStatusText("");
        std::optional<Asked> asked;
        if (loadWhileAsked) SendWhenAsked(asked);
        command();
        m_boxes->SetWhileOpen(nullptr);
        const auto shown = m_boxes->ShownBoxes();
        const bool told = std::any_of(shown.begin(), shown.end(),
                                      [](const auto& box) { return box.text == filetexts::kHostChangedMeanwhile; });
        m_boxes->Clear();  // answers a command did not ask for go too
        if (::testing::Test::HasFatalFailure()) return;
        if (asked) {
            ASSERT_TRUE(ProcessEventsUntil([&] { return asked->host->Answered(); })) << Trail();
            ASSERT_EQ(asked->host->Status(), 0) << Trail();
        }
        const Scene after = Now();
        const std::size_t stepsAfter = m_view->FilesState().undo0.Size();
        const std::string status = m_frame->MessagePane()->text().toStdString();
        if (asked) {
            // The load alone: its scene, its step, the user told.
            EXPECT_TRUE(told) << "the user was not told of the load\n" << Trail();
            EXPECT_FALSE(ReportsSuccess(status)) << status << "\n" << Trail();
            EXPECT_TRUE(SameScene(after, asked->scene)) << "the command changed the scene after the load\n" << Trail();
            ASSERT_EQ(stepsAfter, asked->steps) << "the command kept a step\n" << Trail();
            if (asked->steps != stepsBefore) m_steps.push_back({"ホストから (質問中)", before, after});
            ASSERT_EQ(CanUndo(), !m_steps.empty()) << Trail();
            return;
        }
        EXPECT_FALSE(told) << Trail();
        if (SameScene(before, after) && ask != Ask::MayKeepAnEmptyStep) {
            ASSERT_EQ(stepsAfter, stepsBefore) << "a command that changed nothing kept a step\n" << Trail();
            EXPECT_FALSE(ReportsSuccess(status)) << "a command that changed nothing reported " << status << "\n" << Trail();
        }
        if (stepsAfter == 0) {
            m_steps.clear();
        } else if (stepsAfter != stepsBefore) {
            ASSERT_EQ(stepsAfter, stepsBefore + 1) << Trail();
            m_steps.push_back({what, before, after});
        }
        ASSERT_EQ(CanUndo(), !m_steps.empty()) << Trail();
    }

    // A host load sent at the command's first question (a yes/no box), answered
    // once the host has its reply: the scene and the steps it left.
    struct Asked {
        std::unique_ptr<HostSendInBackground> host;
        Scene scene;
        std::size_t steps = 0;
    };
    void SendWhenAsked(std::optional<Asked>& asked)
    {
        const fs::path file = m_extraFiles[std::size_t(Pick(int(m_extraFiles.size())))];
        m_boxes->SetWhileOpen([this, file, &asked](const tessara::ScriptedMessageBoxes::Shown& box) {
            if (asked || (box.flags & tessara::MB_TYPEMASK) != tessara::MB_YESNO) return;
            asked.emplace();
            asked->host = std::make_unique<HostSendInBackground>(CopyToSend(file));
            if (!ProcessEventsUntil([&] { return asked->host->Answered(); })) return;
            asked->scene = Now();
            asked->steps = m_view->FilesState().undo0.Size();
        });
    }
    // A deletion meets a host load while it asks a quarter of the time.
    Ask LoadWhileAsked() { return Pick(4) == 0 ? Ask::LoadWhileAsked : Ask::Plain; }

    // The undo holds its step: the host sends a group, whose load waits for the lock.
    static void SendDuringTheUndo(const UndoStep&)
    {
        UndoSequenceTest& t = *s_running;
        t.m_host = std::make_unique<HostSendInBackground>(t.CopyToSend(t.m_extraFiles.front()));
        t.m_loadWaited = UntilLockIsAwaited(*t.m_view) && !t.m_host->Answered();
    }

    // 元に戻す, and the scene it must leave; with a host load arriving while the
    // undo runs, the load's group besides, and the load is the next step.
    void CheckedUndo(bool withLoad = false)
    {
        ASSERT_FALSE(m_steps.empty());
        const Step step = m_steps.back();
        m_steps.pop_back();
        m_trail.push_back("元に戻す (" + step.what + ")" + (withLoad ? " + ホストから 追加点群" : ""));
        const Scene current = Now();
        if (withLoad) {
            s_running = this;
            m_host.reset();
            UndoList::SetTakenHook(SendDuringTheUndo);
        }
        const bool undone = Undo();
        UndoList::SetTakenHook(nullptr);
        ASSERT_TRUE(undone) << Trail();
        Scene got = Now();
        const Scene want = Expected(step, current);
        if (withLoad) {
            ASSERT_NE(m_host, nullptr) << Trail();
            EXPECT_TRUE(m_loadWaited) << "the load did not wait for the undo\n" << Trail();
            ASSERT_TRUE(ProcessEventsUntil([&] { return m_host->Answered(); })) << Trail();
            ASSERT_EQ(m_host->Status(), 0) << Trail();
            const Scene loaded = Now();
            got = loaded;
            std::erase_if(got.groups.order, [&](std::uint64_t id) { return current.groups.groups.count(id) == 0; });
            std::erase_if(got.groups.groups, [&](const auto& g) { return current.groups.groups.count(g.first) == 0; });
            ASSERT_EQ(loaded.groups.order.size(), got.groups.order.size() + 1) << "the load added no group\n" << Trail();
            m_steps.push_back({"ホストから 追加点群 (元に戻す中)", got, loaded});
        }
        std::ostringstream problems;
        if (got.groups.order != want.groups.order) problems << "\n  the groups' order differs";
        for (const auto& [id, g] : want.groups.groups) {
            const auto it = got.groups.groups.find(id);
            if (it == got.groups.groups.end())
                problems << "\n  group " << id << " (" << g.name << ") is missing";
            else if (!(it->second == g))
                problems << "\n  group " << id << " (" << g.name << "):" << Differences(g, it->second);
        }
        for (const auto& [id, g] : got.groups.groups)
            if (want.groups.groups.count(id) == 0) problems << "\n  group " << id << " (" << g.name << ") should be gone";
        if (!(got.sections.cad == want.sections.cad)) problems << "\n  CAD figures " << want.sections.cad.size() << " but " << got.sections.cad.size();
        if (!(got.sections.cadTin == want.sections.cadTin))
            problems << "\n  CAD TIN:" << Differences(want.sections.cadTin, got.sections.cadTin);
        if (!(got.sections.viewCloud == want.sections.viewCloud))
            problems << "\n  elevation data:" << Differences(want.sections.viewCloud, got.sections.viewCloud);
        if (got.sections.part != want.sections.part)
            problems << "\n  part drawing " << want.sections.part[0] << "/" << want.sections.part[1] << " points/lines but "
                     << got.sections.part[0] << "/" << got.sections.part[1];
        for (std::size_t i = 0; i < kLayerNodes.size(); ++i)
            if (got.sections.shown[i] != want.sections.shown[i])
                problems << "\n  layer node " << int(kLayerNodes[i]) << " shown " << got.sections.shown[i] << " but "
                         << want.sections.shown[i] << " wanted";
        if (got.sections.cadKinds != want.sections.cadKinds) problems << "\n  the CAD kinds' flags differ";
        if (!problems.str().empty()) ADD_FAILURE() << Trail() << problems.str();
        ASSERT_EQ(CanUndo(), !m_steps.empty()) << Trail();
    }

    // The scene before the undo, with what the command changed put back as it was
    // before the command and what it added taken away.
    static Scene Expected(const Step& step, const Scene& current)
    {
        Scene want = current;
        const auto& before = step.before.groups.groups;
        const auto& after = step.after.groups.groups;
        auto& groups = want.groups.groups;
        for (const auto& [id, g] : after)
            if (before.count(id) == 0) groups.erase(id);
        std::erase_if(want.groups.order, [&](std::uint64_t id) { return groups.count(id) == 0; });
        for (const auto& [id, b] : before) {
            const auto a = after.find(id);
            if (a == after.end() || groups.count(id) == 0) continue;
            GroupState& w = groups[id];
            const GroupState& made = a->second;
            if (b.name != made.name || b.number != made.number) w.name = b.name, w.number = b.number;
            PutBackChanged(w, b, made);
        }
        const Sections& b = step.before.sections;
        const Sections& a = step.after.sections;
        Sections& w = want.sections;
        const auto section = [](auto& wanted, const auto& was, const auto& made) {
            if (!(was == made)) wanted = was;
        };
        section(w.cad, b.cad, a.cad);
        section(w.cadTin, b.cadTin, a.cadTin);
        section(w.part, b.part, a.part);
        PutBackChanged(w.viewCloud, b.viewCloud, a.viewCloud);
        for (std::size_t i = 0; i < w.shown.size(); ++i)
            if (b.shown[i] != a.shown[i]) w.shown[i] = b.shown[i];
        // A kind's flag as it is now where the kind has figures now and the command
        // left its flag alone; else as before the command.
        std::map<int, std::int32_t> kinds = b.cadKinds;
        for (const auto& [kind, shown] : current.sections.cadKinds) {
            const auto was = b.cadKinds.find(kind), made = a.cadKinds.find(kind);
            const bool changed = was != b.cadKinds.end() && (made == a.cadKinds.end() || was->second != made->second);
            if (!changed) kinds[kind] = shown;
        }
        w.cadKinds = std::move(kinds);
        TickEmptyLayers(w);
        return want;
    }

    // ---- what the user picks on --------------------------------------------------

    struct Target {
        std::uint64_t id = 0;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0, z0 = 0, z1 = 0;
    };
    // Groups with data and a node in the pane.
    std::vector<Target> Targets(bool withPoints)
    {
        std::vector<Target> targets;
        std::lock_guard lock(m_view->ViewMutex());
        for (const auto& g : Store().m_groups) {
            if (!g || (withPoints ? g->GetCloudPointSize() == 0 : g->GetCloudPointSize() + g->GetTriangleCount() == 0))
                continue;
            const std::uint64_t id = grouptree::PeekGroupId(*g);
            if (id == 0 || Pane().ItemOf({NodeKind::Group, id, 0}) == nullptr) continue;
            targets.push_back({id, g->GetPCloudMinX(), g->GetPCloudMinY(), g->GetPCloudMaxX(), g->GetPCloudMaxY(),
                               g->GetPCloudMinZ(), g->GetPCloudMaxZ()});
        }
        return targets;
    }
    // A random part of a random group's plan box, selected by the polygon clicks.
    bool SelectSomePoints()
    {
        const std::vector<Target> targets = Targets(true);
        if (targets.empty()) return false;
        const Target& t = targets[std::size_t(Pick(int(targets.size())))];
        const double w = (t.x1 - t.x0) + 1.0, h = (t.y1 - t.y0) + 1.0;
        const double x = t.x0 - 0.5 + Between(0.0, 0.7) * w, y = t.y0 - 0.5 + Between(0.0, 0.7) * h;
        Route(cmd::kShowUp);
        SelectRectangle(x, y, x + Between(0.2, 0.6) * w, y + Between(0.2, 0.6) * h, t.z0);
        return true;
    }
    // The TINs of the scene: group TINs, the CAD TIN and the elevation data's.
    std::vector<CVertexMng*> Tins()
    {
        std::vector<CVertexMng*> tins;
        std::lock_guard lock(m_view->ViewMutex());
        for (const auto& g : Store().m_groups)
            if (g && g->GetTriangleCount() > 0 && g->m_nShowGroup && g->m_nShowTin) tins.push_back(g.get());
        for (CPCloudMng* t : {&Store().m_cadTin, &Store().m_viewCloud})
            if (t->GetTriangleCount() > 0) tins.push_back(t);
        return tins;
    }
    // Moves over p until the hover holds something, for a few frames at most.
    bool HoverAt(QPoint p, const std::function<bool()>& held)
    {
        for (int frame = 0; frame < 8; ++frame) {
            MoveOverView(p);
            if (held()) return true;
            Frame();
        }
        return false;
    }

    // ---- the commands --------------------------------------------------------------

    void PolygonDelete()
    {
        Run("点群選択 + Delete", [&] {
            if (SelectSomePoints()) DeleteSelectedPoints();
        }, LoadWhileAsked());
    }
    void RangeDelete()
    {
        const std::vector<Target> targets = Targets(true);
        if (targets.empty()) return;
        const Target& t = targets[std::size_t(Pick(int(targets.size())))];
        const double lower = Between(t.z0 - 0.5, t.z1), upper = lower + Between(0.1, 1.0) * (t.z1 - t.z0 + 1.0);
        Run("範囲削除 " + std::to_string(lower) + ".." + std::to_string(upper), [&] { DeleteByElevation(lower, upper); },
            LoadWhileAsked());
    }
    void Register()
    {
        const bool intoListed = Pick(2) == 0;
        const std::string name = "登録" + std::to_string(++m_names);
        Run(intoListed ? "グループ登録 (既存)" : "グループ登録 " + name, [&] {
            if (!SelectSomePoints()) return;
            const int choice = Pick(100);
            Answer<CEditPCloudGroupDlg>([&, choice](CEditPCloudGroupDlg::Values& v) {
                v.newGroup = intoListed && !v.listed.empty() ? 0 : 1;
                v.listIndex = v.listed.empty() ? -1 : choice % int(v.listed.size());
                v.name = name;
                v.memo = "備考" + std::to_string(choice);
                v.colour = COLORREF(0x00102030 + choice);
                return tessara::IDOK;
            });
            ASSERT_TRUE(Route(kRegisterAsGroup));
            Frame();
        });
    }
    void Copy()
    {
        const std::vector<Target> targets = Targets(true);
        if (targets.empty()) return;
        const std::uint64_t id = targets[std::size_t(Pick(int(targets.size())))].id;
        Run("点群を複製 " + Group(id)->m_name, [&] { CopyGroup(id); });
    }
    void Rename()
    {
        const std::vector<Target> targets = Targets(false);
        if (targets.empty()) return;
        const std::uint64_t id = targets[std::size_t(Pick(int(targets.size())))].id;
        const std::string name = "名称" + std::to_string(++m_names);
        Run("名称変更 " + Group(id)->m_name + " -> " + name, [&] { RenameGroup(id, name); });
    }
    void DeleteNode()
    {
        std::vector<NodeKey> keys;
        for (const Target& t : Targets(false))
            for (NodeKind kind : {NodeKind::Group, NodeKind::GroupPoints, NodeKind::GroupTin})
                if (Pane().ItemOf({kind, t.id, 0}) != nullptr) keys.push_back({kind, t.id, 0});
        for (NodeKind kind : {NodeKind::CadRoot, NodeKind::CadTin, NodeKind::CloudRoot, NodeKind::CloudTin})
            if (Pane().ItemOf({kind, 0, 0}) != nullptr) keys.push_back({kind, 0, 0});
        if (keys.empty()) return;
        const NodeKey key = keys[std::size_t(Pick(int(keys.size())))];
        Run("グループ削除 node " + std::to_string(int(key.kind)), [&] { DeleteGroupNode(key); }, LoadWhileAsked());
    }
    void MakeTin()
    {
        const bool fromSelection = Pick(4) == 0;
        // Made again from unchanged points, the TIN comes out the same: the run is
        // still one the command reports with its count, so its step may give back
        // an equal TIN.
        Run(fromSelection ? "点群からTIN (選択)" : "点群からTIN", [&] {
            Key(Qt::Key_Escape);
            if (fromSelection && !SelectSomePoints()) return;
            // Merging the shown groups first is answered yes.
            m_boxes->QueueAnswer(tessara::IDYES);
            m_boxes->QueueAnswer(tessara::IDOK);
            MakeTinFromPoints();
        }, Ask::MayKeepAnEmptyStep);
    }
    void CadTin()
    {
        // Made again from unchanged figures, the CAD TIN comes out the same: the
        // run is reported with its count, so its step may give back an equal TIN.
        Run("CADからTIN", [&] {
            Answer<MakeTinDlg>([](MakeTinDlg::Values&) { return tessara::IDOK; });
            ASSERT_TRUE(Route(kMakeTinFromCad));
            Frame();
        }, Ask::MayKeepAnEmptyStep);
    }
    void TinEdit()
    {
        const std::vector<CVertexMng*> tins = Tins();
        if (tins.empty()) return;
        const int which = Pick(3);
        Run(which == 0 ? "面削除" : which == 1 ? "端点削除" : "線の入替え", [&] {
            CVertexMng* tin = tins[std::size_t(Pick(int(tins.size())))];
            std::array<double, 3> at{};
            {
                std::lock_guard lock(m_view->ViewMutex());
                const auto& t = tin->m_triangles[std::size_t(Pick(int(tin->m_triangles.size())))];
                const int corner = Pick(3);
                for (int k = 0; k < 3; ++k) {
                    const auto& v = tin->m_vertices[t[k]];
                    // The face: its middle; the vertex: itself; the edge: its middle.
                    const double weight = which == 0 ? 1.0 / 3 : which == 1 ? (k == corner ? 1.0 : 0.0)
                                                                            : (k == corner || k == (corner + 1) % 3 ? 0.5 : 0.0);
                    at[0] += weight * v.x, at[1] += weight * v.y, at[2] += weight * v.z;
                }
            }
            ASSERT_TRUE(Route(cmd::kShowUp));
            if (m_view->Settings().tinPictureMode == 0) {
                ASSERT_TRUE(Route(cmd::kPictureColor));
            }
            if (which == 0) {
                DeleteFaceAt(at[0], at[1], at[2]);
                return;
            }
            const unsigned mode = which == 1 ? kTinVertexRemove : kTinEdgeSwap;
            ASSERT_TRUE(Route(mode));
            Frame();
            const QPoint p = At(at[0], at[1], at[2]);
            const bool held = HoverAt(p, [&] {
                const ViewPickState& pick = *m_view->BuffersState().pick;
                return which == 1 ? pick.hoveredVertex.has_value() : !pick.hoveredEdges.empty();
            });
            if (held) ClickView(p);
            ASSERT_TRUE(Route(mode));
            Frame();
        });
    }
    void CadDelete()
    {
        std::vector<std::array<double, 3>> points;
        {
            std::lock_guard lock(m_view->ViewMutex());
            for (const CElmData& e : Store().m_elmList)
                if (!e.m_ptLists.empty() && !e.m_ptLists[0].empty())
                    points.push_back({e.m_ptLists[0][0].x(), e.m_ptLists[0][0].y(), e.m_ptLists[0][0].z()});
        }
        if (points.empty()) return;
        const auto p = points[std::size_t(Pick(int(points.size())))];
        Run("CAD選択 + Delete", [&] {
            ASSERT_TRUE(Route(cmd::kShowUp));
            ASSERT_TRUE(Route(cmd::kCadSelect));
            Frame();
            ClickView(At(p[0], p[1], p[2]));
            m_boxes->QueueAnswer(tessara::IDYES);
            Key(Qt::Key_Delete);
            ASSERT_TRUE(Route(cmd::kCadSelect));
            Frame();
        }, LoadWhileAsked());
    }
    // A box of the elevation data, the CAD drawing or the part drawing clicked.
    void ToggleLayer()
    {
        std::vector<NodeKey> keys;
        for (NodeKind kind : {NodeKind::CadRoot, NodeKind::CadTin, NodeKind::PartRoot, NodeKind::PartPoints,
                              NodeKind::PartLines, NodeKind::CloudRoot, NodeKind::CloudPoints, NodeKind::CloudTin})
            if (Pane().ItemOf({kind, 0, 0}) != nullptr) keys.push_back({kind, 0, 0});
        for (int slot = 0; slot < CModelDataMng::kCadLayerCount; ++slot)
            if (Pane().ItemOf({NodeKind::CadType, 0, slot}) != nullptr) keys.push_back({NodeKind::CadType, 0, slot});
        if (keys.empty()) return;
        const NodeKey key = keys[std::size_t(Pick(int(keys.size())))];
        Run("表示切替 node " + std::to_string(int(key.kind)) + "/" + std::to_string(key.slot), [&] { ClickBox(key); });
    }
    void HostLoad()
    {
        const fs::path file = m_extraFiles[std::size_t(Pick(int(m_extraFiles.size())))];
        Run("ホストから " + file.filename().string(), [&] { SendCopyOf(file); });
    }
    void Open()
    {
        Run("開く", [&] { OpenModel(m_model); });
    }

    static inline UndoSequenceTest* s_running = nullptr;
    std::unique_ptr<HostSendInBackground> m_host;
    bool m_loadWaited = false;
    std::uint32_t m_seed = 0;
    std::mt19937 m_random;
    std::vector<Step> m_steps;
    std::vector<std::string> m_trail;
    std::vector<fs::path> m_extraFiles;
    fs::path m_model;
    int m_names = 0;
};

} // namespace

TEST_P(UndoSequenceTest, EachUndoPutsBackWhatItsCommandChangedAndNothingElse)
{
    SCOPED_TRACE("seed " + std::to_string(m_seed));
    // The start: the site's scan with its CAD figures, the slope group with its
    // elevation data, kept as a model file that 開く brings back.
    Run("ホストから site", [&] { SendHostFile("--site --spacing 2"); });
    Run("ホストから slope-group.dat", [&] { SendCopyOf(m_extraFiles.back()); });
    m_model = m_work / "start.tpf";
    ASSERT_EQ(m_view->SaveFile(m_model.string()), 1);
    m_boxes->Clear();

    const int commands = 10 + Pick(21);
    for (int i = 0; i < commands && !HasFailure(); ++i) {
        // Undo a third of the time, now and then with a host load meeting it; always
        // before the list is full.
        if (!m_steps.empty() && (Pick(3) == 0 || m_view->FilesState().undo0.Size() >= UndoList::kSlots - 2)) {
            CheckedUndo(Pick(4) == 0);
            continue;
        }
        if (Pick(4) == 0) {
            ToggleLayer();
            continue;
        }
        switch (Pick(11)) {
        case 0: PolygonDelete(); break;
        case 1: RangeDelete(); break;
        case 2: Register(); break;
        case 3: Copy(); break;
        case 4: Rename(); break;
        case 5: DeleteNode(); break;
        case 6: MakeTin(); break;
        case 7: CadTin(); break;
        case 8: TinEdit(); break;
        case 9: CadDelete(); break;
        default: Pick(4) == 0 ? Open() : HostLoad(); break;
        }
    }
    while (!m_steps.empty() && !HasFailure()) CheckedUndo();
    EXPECT_FALSE(CanUndo()) << Trail();
    if (std::getenv("TESSARA_UNDO_TRAIL")) std::cout << Trail() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Runs, UndoSequenceTest, ::testing::Range(0, 4));
