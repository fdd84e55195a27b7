// The settings the dialogs write come back as written after a restart: the view
// saves its record into the user's real profile file when it is destroyed, and a
// new profile object (a new run) reads it into the next view. Every test starts
// without the profile folder, as on a first run.

#include "../render/TestView.h"
#include "../render/ViewTestApp.h"

#include "outside/CGradationSetting.h"
#include "platform/Files.h"
#include "platform/IniProfile.h"
#include "platform/MessageBox.h"
#include "platform/ScriptedMessageBoxes.h"
#include "viewer/app/CAboutDlg.h"
#include "viewer/dialogs/CColorSettingDlg.h"
#include "viewer/dialogs/CGlviewrVurDlg.h"
#include "viewer/dialogs/CNumericDoubleEditEx.h"
#include "viewer/dialogs/CSettingRegisterDlg.h"
#include "viewer/dialogs/ControlIds.h"
#include "viewer/dialogs/DanmenConfDlg.h"
#include "viewer/dialogs/DialogRunner.h"
#include "viewer/dialogs/ReductionModes.h"
#include "viewer/render/ShellHooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One persisted value: how a dialog puts it into the record and how it is read
// out, and the two ends of what the dialog accepts.
struct Key {
    // Used only to label a failure.
    std::string name;
    // The lowest and highest values the dialog accepts; each test writes one end and expects it
    // back exactly.
    double lowest;
    double highest;
    // Writes a double into the record, converted to the member's own type.
    std::function<void(ViewSettings&, double)> set;
    std::function<double(const ViewSettings&)> get;
};

// Builds a Key whose set casts to the member's decayed type and whose get casts back to double.
// Integer members thus round-trip exactly at the whole-number ends listed.
#define KEY(name, member, lowest, highest)                                                                     \
    Key                                                                                                         \
    {                                                                                                           \
        name, lowest, highest,                                                                                  \
            [](ViewSettings& s, double v) { s.member = static_cast<std::decay_t<decltype(s.member)>>(v); },     \
            [](const ViewSettings& s) { return static_cast<double>(s.member); }                                 \
    }

// Builds every persisted value with its accepted range: 50 named members, then the 9 sampling
// cells and the 16 custom colours, 75 keys in all.
std::vector<Key> Keys()
{
    // The reduction mode's range is the smallest and largest of the generator's levels, not fixed
    // numbers.
    const std::vector<int>& levels = ReductionModes::FromGenerator().levels;
    const double lowLevel = *std::min_element(levels.begin(), levels.end());
    const double highLevel = *std::max_element(levels.begin(), levels.end());
    std::vector<Key> keys = {
        // The settings dialog, hidden controls included.
        KEY("DrawTinOpReduceMode", tinOption.m_nPolyRdcsplMode, lowLevel, highLevel),
        KEY("DrawTinOpConsiderBrkln", tinOption.m_nConsiderBreakLineSw, 0, 1),
        KEY("DrawTinOpRemoveExctri", tinOption.m_nRemoveExcessiveTriangleSw, 0, 1),
        KEY("DrawTinOpExcTrilen", tinOption.m_dExcessiveTriangleLength, 0.0001, 1000.0),
        KEY("FaceMsIndex", materialIndex, 0, 24),
        KEY("Texture_Cad", drawHostCad, 0, 1),
        KEY("Texture_Part", drawHostPart, 0, 1),
        KEY("LigthColor", paleSlopeFill, 0, 1),
        KEY("FaceMaterial", materialToBackground, 0, 1),
        KEY("Viewpickmode", pickMode, 0, 3),
        KEY("ViewPointSize", pointSizeIndex, 0, 4),
        KEY("ViewPointCol", pointColour, 0, 0xFFFFFF),
        KEY("ViewColorBright", colourBrightness, -100, 100),
        KEY("ViewCorrectionHint", pointDisplayType, 0, 11),
        KEY("ViewPectiveEx", projection, 0, 3),
        KEY("ViewDepthAlways", depthMode, 0, 1),
        KEY("ViewLnWidthCad", cadLineWidthIndex, 0, 4),
        KEY("ViewLnWidthPart", partLineWidthIndex, 0, 4),
        KEY("ViewUnsetExclusion", hideFiguresWithoutZ, 0, 1),
        KEY("psKeyGlViewMouseDrag", mouseType, 0, 1),
        KEY("psKeyGlViewAlignmentMode", windowAlignment, 0, 1),
        KEY("psKeySplitBreakline", splitBreakLines, 0, 1),
        KEY("psKeySplitPitch", splitPitchM, 0.05, 99.99),
        KEY("psKeyFlatBreakline", flattenParallelBreakLines, 0, 1),
        KEY("psKeyFlatRange", parallelDistanceM, 0.1, 99.99),
        KEY("psKeyBackColor", background, 0, 2),
        KEY("psDrawmaxTinMakePsize", tinPointLimit, 1, 100),
        KEY("psKeyDrawBackGradation", backgroundGradient, 0, 1),
        // The colour dialogs of the edit commands.
        KEY("psKeyGlViewCadEditColor", cadEditColour, 0, 0xFFFFFF),
        // The deletion dialog.
        KEY("psKeyGlViewDeleteMode", deleteMode, 0, 2),
        KEY("psKeyGlViewDeleteHightMode", elevationDeleteMode, 0, 1),
        KEY("psKeyGlViewDeleteHightValue1", elevationBound1, -9999.9999, 9999.9999),
        KEY("psKeyGlViewDeleteHightValue2", elevationBound2, -9999.9999, 9999.9999),
        // The filter dialogs.
        KEY("psKeyGlViewSampleVur_radius", radiusM, 0.01, 100.0),
        KEY("psKeyGlViewSampleVur_stddev", standardDeviation, 0.01, 100.0),
        KEY("psKeyGlViewSampleVur_min_pts", minimumPoints, 1, 100),
        KEY("psKeyGlViewSampleVur_nr_k", neighbourCount, 1, 100),
        // The distance and cross-section dialogs.
        KEY("psKeyLevelDistance", showPlaneDistance, 0, 1),
        KEY("psKeySlopeDistance", showSlopeDistance, 0, 1),
        KEY("psKeyHeigthDistance", showHeightDifference, 0, 1),
        KEY("psKeyTargetTin", sectionThroughTins, 0, 1),
        KEY("psKeyTargetPoint", sectionThroughPoints, 0, 1),
        KEY("psKeyOfset", sectionDirectionToleranceM, 0.001, 9999.999),
        KEY("psKeyPrevDistance", sectionPointSpacingM, 0.0, 10.0),
        // The display switches the ribbon keeps.
        KEY("ViewPaper", paper, 0, 1),
        KEY("ViewGrid", grid, 0, 1),
        KEY("ViewAxis", axis, 0, 1),
        KEY("ViewXYZ", xyzMark, 0, 1),
        KEY("ViewDIR", compassMark, 0, 1),
        KEY("ViewSize", sizeCaption, 0, 1),
    };
    // Nine suffixes: the first three name the grid cell's x, y and z, the next three the lowest
    // cell's and the last three the highest cell's.
    static const char* const kCells[] = {"lx", "ly", "lz", "lminx", "lminy", "lminz", "lmaxx", "lmaxy", "lmaxz"};
    for (int i = 0; i < 9; ++i) {
        // A generic lambda takes the record by auto&, so one lambda serves the setter's mutable
        // record and the getter's const one. For i = 4 it returns lowestCellM[1], the one keyed
        // "lminy".
        auto cell = [i](auto& s) -> auto& {
            auto& cells = i < 3 ? s.gridCellM : (i < 6 ? s.lowestCellM : s.highestCellM);
            return cells[static_cast<std::size_t>(i % 3)];
        };
        keys.push_back({std::string("psKeyGlViewSampleVur_") + kCells[i], 0.01, 100.0,
                        [cell](ViewSettings& s, double v) { cell(s) = v; },
                        [cell](const ViewSettings& s) { return cell(s); }});
    }
    for (int i = 0; i < 16; ++i) {
        // One key per custom colour, its index appended to the name, such as
        // "psKeyGlViewCadEditCustomColor15".
        keys.push_back({"psKeyGlViewCadEditCustomColor" + std::to_string(i), 0, 0xFFFFFF,
                        [i](ViewSettings& s, double v) { s.customColours[static_cast<std::size_t>(i)] = static_cast<COLORREF>(v); },
                        [i](const ViewSettings& s) { return static_cast<double>(s.customColours[static_cast<std::size_t>(i)]); }});
    }
    return keys;
}

#undef KEY

// Counts how often a file in a folder is replaced by a rename onto its name, which
// is how every complete write of the profile reaches the disk.
class ReplacementCounter {
public:
    // The folder is created first because a watch can only be placed on an existing folder. If
    // inotify cannot start, m_fd stays negative and Valid reports false.
    ReplacementCounter(const std::string& folder, std::string name)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_name(std::move(name))
    {
        std::filesystem::create_directories(folder);
        // Close-after-write events are also queued, but Take counts only renames whose target is
        // m_name. Writes to a temporary file and renames onto other names are ignored.
        if (m_fd >= 0) inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~ReplacementCounter()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool Valid() const { return m_fd >= 0; }
    // The renames onto the name since the last call (events are queued by the kernel
    // as the renames happen, so nothing is missed by reading late).
    int Take()
    {
        int count = 0;
        // Aligned for inotify_event, so the records cast out of the buffer are read at a proper
        // alignment.
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            // The descriptor is non-blocking, so once the queue is drained read returns -1 and the
            // loop ends instead of waiting.
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0) break;
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if ((event->mask & IN_MOVED_TO) != 0 && event->len > 0 && m_name == event->name) ++count;
                // Each record is a fixed header followed by len bytes of name.
                p += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    }

private:
    int m_fd;
    std::string m_name;
};

// The colour dialog on the stored settings: 登録 under the given name, then OK.
int RegisterColourSettingAndOk(const std::string& name)
{
    // Opens the colour dialog on the gradation settings loaded from the profile, so it starts from
    // what is stored.
    CColorSettingDlg dlg(nullptr);
    CColorSettingDlg::Values values;
    values.store.LoadGradationSetting();
    dlg.SetValues(values);
    // The script stays active until return, so it answers the register dialog opened by the first
    // click.
    tessara::ScopedDialogScript script;
    script->Answer<CSettingRegisterDlg>([name](CSettingRegisterDlg::Values& v) {
        v.name = name;
        return tessara::IDOK;
    });
    ControlIds::Find<QPushButton>(&dlg, 35358)->click();
    ControlIds::Find<QPushButton>(&dlg, 1)->click();
    return dlg.result();
}

class SettingsRoundTripTest : public ::testing::Test {
protected:
    // Message boxes go to the scripted service, which records them, so tests can check that none
    // was shown. The about dialog hook is made a no-op.
    void SetUp() override
    {
        EnsureViewTestApp();
        m_previousBoxes = tessara::SetMessageBoxService(m_boxes);
        ShellHooks::Instance().showAboutDialog = [] {};
        // The program's own profile, in this program's private config folder.
        Restart();
        const std::string file = static_cast<tessara::IniProfile*>(tessara::AppProfile())->FilePath();
        // The folder is the file path up to its last '/': "a/b/c.ini" gives "a/b".
        m_folder = file.substr(0, file.rfind('/'));
        // Removing the folder makes every test start as a first run.
        std::filesystem::remove_all(m_folder);
        ASSERT_FALSE(tessara::FolderExists(m_folder));
    }
    void TearDown() override
    {
        // The profile is released before the folder is deleted. The previous message box service
        // is put back.
        tessara::SetAppProfile(nullptr);
        ShellHooks::Instance().showAboutDialog = nullptr;
        tessara::SetMessageBoxService(m_previousBoxes);
        std::filesystem::remove_all(m_folder);
    }
    //! A new run: a profile object that knows only what its file holds.
    static void Restart() { tessara::SetAppProfile(std::make_shared<tessara::IniProfile>()); }

    std::shared_ptr<tessara::ScriptedMessageBoxes> m_boxes = std::make_shared<tessara::ScriptedMessageBoxes>();
    std::string m_folder;

private:
    std::shared_ptr<tessara::MessageBoxService> m_previousBoxes;
};

// For each end in turn, a first view takes every key at that end and saves on destruction, and a
// view after a restart must read all of them back.
TEST_F(SettingsRoundTripTest, EveryKeyComesBackAtBothEndsOfWhatItsDialogTakes)
{
    const std::vector<Key> keys = Keys();
    for (const bool highest : {false, true}) {
        SCOPED_TRACE(highest ? "highest" : "lowest");
        {
            // The braces end this view's life, and its destruction is what writes the profile.
            TestView view;
            for (const Key& key : keys)
                key.set(view.Settings(), highest ? key.highest : key.lowest);
            // These two values live on the view rather than in its settings record, with the ends
            // 0 to 5 and 0 to 1.
            view.m_pointColourMode = highest ? 5 : 0;
            view.m_newGroupOnRegister = highest ? 1 : 0;
        }
        Restart();
        TestView view;
        for (const Key& key : keys)
            EXPECT_EQ(key.get(view.Settings()), highest ? key.highest : key.lowest) << key.name;
        EXPECT_EQ(view.m_pointColourMode, highest ? 5 : 0);
        EXPECT_EQ(view.m_newGroupOnRegister, highest ? 1 : 0);
    }
    EXPECT_TRUE(m_boxes->ShownBoxes().empty());
}

// Point size 4 is the highest end of its 0 to 4 range. Chosen in the dialog, it must survive the
// restart and show again as the same entry.
TEST_F(SettingsRoundTripTest, LargestPointSizeChosenInTheSettingsDialogStaysLargest)
{
    {
        TestView view;
        CGlviewrVurDlg dlg(nullptr);
        dlg.SetValues({view.Settings(), {}});
        ControlIds::Find<QComboBox>(&dlg, 32905)->setCurrentIndex(4);   // 特大
        ControlIds::Find<QPushButton>(&dlg, 1)->click();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
        // Copying the accepted values into the view is what gets saved when the view is destroyed.
        view.Settings() = dlg.GetValues().settings;
    }
    Restart();
    TestView view;
    EXPECT_EQ(view.Settings().pointSizeIndex, 4);
    CGlviewrVurDlg again(nullptr);
    again.SetValues({view.Settings(), {}});
    EXPECT_EQ(ControlIds::Find<QComboBox>(&again, 32905)->currentText(), "特大");
}

// 0.0 is the lowest end of the spacing range, 0 to 10.
TEST_F(SettingsRoundTripTest, ZeroSpacingTypedInTheCrossSectionPanelStaysZero)
{
    {
        TestView view;
        // The panel writes straight into the view's record through this pointer, so the view saves
        // the committed value.
        DanmenConfDlg panel(&view.Settings(), nullptr, {});
        auto* spacing = ControlIds::Find<CNumericDoubleEditEx>(&panel, 35393);
        spacing->setText("0.00");
        // Committing takes the typed text into the record; the assertion checks this before the
        // view saves.
        spacing->CommitText();
        ASSERT_EQ(view.Settings().sectionPointSpacingM, 0.0);
    }
    Restart();
    TestView view;
    EXPECT_EQ(view.Settings().sectionPointSpacingM, 0.0);
    DanmenConfDlg panel(&view.Settings(), nullptr, {});
    EXPECT_EQ(ControlIds::Find<CNumericDoubleEditEx>(&panel, 35393)->text(), "0.00");
}

TEST_F(SettingsRoundTripTest, ColourDialogOkSavesOnTheFirstRunAndTheNextViewTakesTheSetting)
{
    // The profile folder was removed in SetUp, so this OK is the first write of a first run and
    // must show no box.
    EXPECT_EQ(RegisterColourSettingAndOk("現場A"), QDialog::Accepted);
    EXPECT_TRUE(m_boxes->ShownBoxes().empty());
    Restart();
    TestView view;
    const CGradationSetting& store = view.Settings().gradation;
    // The current index is checked to be in range before the name is read.
    ASSERT_LT(store.m_nCurIndex, store.m_settings.size());
    EXPECT_EQ(store.m_settings[store.m_nCurIndex].name, "現場A");
}

// Closing the view keeps every setting with one replacement of the profile file, and
// so does the colour dialog's OK; writing it anew for each key made a close wait on
// the disk some eighty times.
TEST_F(SettingsRoundTripTest, AClosingViewAndADialogOkWriteTheProfileOnce)
{
    const std::string file = static_cast<tessara::IniProfile*>(tessara::AppProfile())->FilePath();
    // The watch is set on the file's name alone, the part after the last '/'.
    ReplacementCounter replacements(m_folder, file.substr(file.rfind('/') + 1));
    ASSERT_TRUE(replacements.Valid());
    {
        TestView view;
        view.Settings().background = 2;
        view.Settings().splitPitchM = 7.5;
        // Drains the events from construction and the changes, so the next Take counts only the
        // save made on destruction.
        replacements.Take();
    }
    EXPECT_EQ(replacements.Take(), 1);
    ASSERT_EQ(RegisterColourSettingAndOk("現場B"), QDialog::Accepted);
    EXPECT_EQ(replacements.Take(), 2);   // the registered setting, then OK
    Restart();
    TestView view;
    EXPECT_EQ(view.Settings().background, 2);
    EXPECT_EQ(view.Settings().splitPitchM, 7.5);
    EXPECT_EQ(view.Settings().gradation.m_settings[view.Settings().gradation.m_nCurIndex].name, "現場B");
    EXPECT_TRUE(m_boxes->ShownBoxes().empty());
}

// Runs the same round trip for both states of the startup check, since a stored value could match
// either one by chance.
TEST_F(SettingsRoundTripTest, AboutBoxStartupChoiceSurvivesTheRestart)
{
    for (const bool show : {false, true}) {
        {
            CAboutDlg about;
            about.StartupCheck()->setChecked(show);
            // Accepting the dialog saves the check state to the profile.
            about.accept();
        }
        Restart();
        CAboutDlg about;
        EXPECT_EQ(about.StartupCheck()->isChecked(), show);
    }
    EXPECT_TRUE(m_boxes->ShownBoxes().empty());
}

} // namespace
