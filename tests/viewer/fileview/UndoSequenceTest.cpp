// Random sequences of 10 to 30 commands as a user runs them on small scenes: point
// deletions by polygon and by elevation, group registrations, the group pane's copy,
// rename and delete, TIN from points and from CAD figures, the three TIN edits,
// CAD deletions, host loads, opening a model, and 元に戻す between them and at the
// end. After each undo every group's name, points, TIN and show flags are what
// they were before the undone command wherever that command changed them, and as
// they were before the undo everywhere else; the groups it added are gone. The
// same holds for the CAD figures, the CAD TIN and the elevation data.
//
// Each run takes a new seed and prints it; TESSARA_UNDO_SEED=<seed> repeats a run,
// and TESSARA_UNDO_TRAIL=1 prints the commands of a run that passes too.
#include "UndoViewFixture.h"

#include "viewer/buffers/ViewPickState.h"
#include "viewer/commands/GroupRegistration.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <random>

namespace {

using namespace undotest;
using grouptree::NodeKey;
using grouptree::NodeKind;

constexpr unsigned kTinVertexRemove = cmd::kTinVertexRemove;
constexpr unsigned kTinEdgeSwap = cmd::kTinEdgeSwap;

// The sections beside the groups, reduced to what tells two states apart.
struct Sections {
    std::vector<std::array<double, 4>> cad;  // kind and first point of each figure
    GroupState cadTin;
    GroupState viewCloud;
    bool operator==(const Sections&) const = default;
};

struct Scene {
    SceneState groups;
    Sections sections;
};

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
        return scene;
    }

    // Runs one command and keeps, when it left an undo step, the scene before and after it.
    void Run(const std::string& what, const std::function<void()>& command)
    {
        m_trail.push_back(what);
        const Scene before = Now();
        const std::size_t stepsBefore = m_view->FilesState().undo0.Size();
        command();
        m_boxes->Clear();  // answers a command did not ask for go too
        if (::testing::Test::HasFatalFailure()) return;
        const std::size_t stepsAfter = m_view->FilesState().undo0.Size();
        if (stepsAfter == 0) {
            m_steps.clear();
        } else if (stepsAfter != stepsBefore) {
            ASSERT_EQ(stepsAfter, stepsBefore + 1) << Trail();
            m_steps.push_back({what, before, Now()});
        }
        ASSERT_EQ(CanUndo(), !m_steps.empty()) << Trail();
    }

    // 元に戻す, and the scene it must leave.
    void CheckedUndo()
    {
        ASSERT_FALSE(m_steps.empty());
        const Step step = m_steps.back();
        m_steps.pop_back();
        m_trail.push_back("元に戻す (" + step.what + ")");
        const Scene current = Now();
        ASSERT_TRUE(Undo()) << Trail();
        const Scene got = Now();
        const Scene want = Expected(step, current);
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
            for (std::size_t f = 0; f < 3; ++f)
                if (b.shown[f] != made.shown[f]) w.shown[f] = b.shown[f];
            if (b.points != made.points || b.colours != made.colours) w.points = b.points, w.colours = b.colours;
            if (b.faces != made.faces) w.faces = b.faces;
        }
        const auto section = [](auto& w, const auto& b, const auto& a) {
            if (!(b == a)) w = b;
        };
        section(want.sections.cad, step.before.sections.cad, step.after.sections.cad);
        section(want.sections.cadTin, step.before.sections.cadTin, step.after.sections.cadTin);
        section(want.sections.viewCloud, step.before.sections.viewCloud, step.after.sections.viewCloud);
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
            QMouseEvent move(QEvent::MouseMove, QPointF(p), m_view->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(m_view, &move);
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
        });
    }
    void RangeDelete()
    {
        const std::vector<Target> targets = Targets(true);
        if (targets.empty()) return;
        const Target& t = targets[std::size_t(Pick(int(targets.size())))];
        const double lower = Between(t.z0 - 0.5, t.z1), upper = lower + Between(0.1, 1.0) * (t.z1 - t.z0 + 1.0);
        Run("範囲削除 " + std::to_string(lower) + ".." + std::to_string(upper), [&] { DeleteByElevation(lower, upper); });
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
        Run("グループ削除 node " + std::to_string(int(key.kind)), [&] { DeleteGroupNode(key); });
    }
    void MakeTin()
    {
        const bool fromSelection = Pick(4) == 0;
        Run(fromSelection ? "点群からTIN (選択)" : "点群からTIN", [&] {
            Key(Qt::Key_Escape);
            if (fromSelection && !SelectSomePoints()) return;
            // Merging the shown groups first is answered yes.
            m_boxes->QueueAnswer(tessara::IDYES);
            m_boxes->QueueAnswer(tessara::IDOK);
            MakeTinFromPoints();
        });
    }
    void CadTin()
    {
        Run("CADからTIN", [&] {
            Answer<MakeTinDlg>([](MakeTinDlg::Values&) { return tessara::IDOK; });
            ASSERT_TRUE(Route(kMakeTinFromCad));
            Frame();
        });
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
        });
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
        // Undo a third of the time; always before the list is full.
        if (!m_steps.empty() && (Pick(3) == 0 || m_view->FilesState().undo0.Size() >= UndoList::kSlots - 1)) {
            CheckedUndo();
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
