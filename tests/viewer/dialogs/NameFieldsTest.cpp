// Every name and text field a user types into, through the real dialogs: 点群グループ化's
// name and 備考, 色設定's 登録, and each text of LandXML属性設定 through the real LandXML
// export. A character CP932 keeps only as another (what a Japanese input method
// types for 〜 and −) shows as the one kept from the moment it is typed or pasted,
// and what OK keeps (the dialog's values, the profile, the file) is the text the
// field showed; a character kept only as an ASCII one of another meaning (¥, ‾)
// and a control character are refused in words naming the field and the dialog
// stays open. Stored LandXML texts a field would refuse are not used, and every
// LandXML file written here parses as XML 1.0.
#include "DialogTestSupport.h"

#include "outside/CModelDataMng.h"
#include "outside/LandXmlAttrRules.h"
#include "outside/MTRX.h"
#include "platform/Cp932.h"
#include "platform/MemoryProfile.h"
#include "platform/MessageBox.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/ClipboardText.h"
#include "tests/support/PasteText.h"
#include "viewer/commands/CEditPCloudGroupDlg.h"
#include "viewer/dialogs/CSettingRegisterDlg.h"
#include "viewer/dialogs/XLandXmlAttrSetDlg.h"
#include "viewer/files/LandXmlExport.h"
#include "viewer/grouppane/CGroupRenameDlg.h"

#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QMenu>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QXmlStreamReader>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Boxes {
public:
    Boxes() : m_previous(tessara::SetMessageBoxService(boxes)) {}
    ~Boxes() { tessara::SetMessageBoxService(m_previous); }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : boxes->ShownBoxes())
            texts.push_back(box.text);
        return texts;
    }
    std::shared_ptr<tessara::ScriptedMessageBoxes> boxes = std::make_shared<tessara::ScriptedMessageBoxes>();

private:
    std::shared_ptr<tessara::MessageBoxService> m_previous;
};

enum class Entry { Typed, Pasted };

// Text entered as a user does: pasted over the field, or typed key by key into
// the emptied field as an input method commits it.
void Enter(QLineEdit& edit, const QString& text, Entry how)
{
    if (how == Entry::Pasted) {
        PasteInto(edit, text);
        return;
    }
    edit.selectAll();
    edit.del();
    TypeCommitted(edit, text);
}

const QString kTyped = QStringLiteral("x\u2212\u301C\u2014\u00AC");  // x−〜—¬
const QString kKept = QStringLiteral("x\uFF0D\uFF5E\u2015\uFFE2");   // x－～―￢

std::string Cp932ReadBack(const std::string& utf8)
{
    const auto bytes = tessara::ToCp932(utf8);
    return bytes ? tessara::FromCp932(*bytes).value_or("(not CP932)") : "(not CP932)";
}

// The reader's complaint about a file that is no well-formed XML 1.0; "" when the
// whole file reads.
std::string XmlError(const fs::path& path)
{
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly))
        return "cannot open";
    QXmlStreamReader reader(&file);
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? reader.errorString().toStdString() : "";
}

QPushButton* OkOf(QDialog& dialog)
{
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            return ok;
    return dialog.findChild<QPushButton*>("1");
}

// One field of a dialog: the dialog made and filled, the field by its object name,
// what OK keeps of it, and the field's name in the refusal.
struct Field {
    const char* label;
    std::function<std::unique_ptr<QDialog>()> open;
    const char* edit;
    std::function<std::string(QDialog&)> kept;
    const char* refusalName;
};

std::vector<Field> RegistrationFields()
{
    const auto group = [] {
        auto dialog = std::make_unique<CEditPCloudGroupDlg>(nullptr);
        CEditPCloudGroupDlg::Values values;
        values.allDisplayNames = {"a"};
        values.listed = {{"a", "", 0x0000FF}};
        dialog->SetValues(values);
        return std::unique_ptr<QDialog>(std::move(dialog));
    };
    const auto setting = [] {
        auto dialog = std::make_unique<CSettingRegisterDlg>(nullptr);
        dialog->SetValues({});
        return std::unique_ptr<QDialog>(std::move(dialog));
    };
    return {
        {"点群グループ化 新規グループ名", group, "35204",
         [](QDialog& d) { return static_cast<CEditPCloudGroupDlg&>(d).GetValues().name; }, "新規グループ名"},
        {"点群グループ化 備考", group, "35383",
         [](QDialog& d) { return static_cast<CEditPCloudGroupDlg&>(d).GetValues().memo; }, "備考"},
        {"色設定 登録", setting, "35369",
         [](QDialog& d) { return static_cast<CSettingRegisterDlg&>(d).GetValues().name; }, "設定名"},
    };
}

// The field's dialog made, filled and shown: a 備考 goes with a new group's name, which
// 点群グループ化 asks for first.
std::unique_ptr<QDialog> OpenShown(const Field& field)
{
    std::unique_ptr<QDialog> dialog = field.open();
    dialog->show();
    if (std::string(field.edit) == "35383")
        Enter(*dialog->findChild<QLineEdit*>("35204"), "new", Entry::Pasted);
    return dialog;
}

class NameFieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DialogTestApp();
        m_work = fs::temp_directory_path() / ("tessara-name-fields-" + std::to_string(::getpid()));
        fs::create_directories(m_work);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_work, ignored);
    }

    // The LandXML export with the real attribute dialog, shown; `act` works in it
    // and says whether to leave it with OK (still open after OK: cancelled).
    int ExportWithDialog(const std::function<bool(XLandXmlAttrSetDlg&)>& act)
    {
        return landxml::ExportLandXmlFile(
            m_store, MTRX(), Path(), 1, m_profile,
            [&](LxDATA_Project& p, LxDATA_Application& a, LxDATA_Coordinate& c) {
                XLandXmlAttrSetDlg dialog;
                dialog.SetValues({p, a, c});
                dialog.show();
                m_shownAtOpen.clear();
                for (QLineEdit* edit : Edits(dialog))
                    m_shownAtOpen.push_back(edit->text().toStdString());
                if (!act(dialog))
                    return false;
                QTest::mouseClick(OkOf(dialog), Qt::LeftButton);
                if (dialog.result() != QDialog::Accepted)
                    return false;
                const XLandXmlAttrSetDlg::Values v = dialog.GetValues();
                p = v.project;
                a = v.application;
                c = v.coordinate;
                return true;
            },
            "2026-05-06 07:08:09");
    }
    static std::vector<QLineEdit*> Edits(QDialog& dialog)
    {
        std::vector<QLineEdit*> edits;
        for (const char* label : LandXmlAttrRules::kLabels)
            edits.push_back(dialog.findChild<QLineEdit*>(QString::fromUtf8(label)));
        return edits;
    }
    std::string Path() const { return (m_work / "lx.xml").string(); }
    // The text of field i as the file holds it; none for 作成日時, written as xs:dateTime.
    std::optional<std::string> InFile(std::size_t i)
    {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file(Path().c_str()));
        const pugi::xml_node root = doc.child("LandXML");
        const pugi::xml_node crs = root.child("CoordinateSystem"), project = root.child("Project"),
                             app = root.child("Application");
        const auto property = [&](const char* label) {
            return std::string(project.child("Feature").find_child_by_attribute("Property", "label", label)
                                   .attribute("value").value());
        };
        switch (i) {
        case 0: return project.attribute("name").value();
        case 1: return project.attribute("desc").value();
        case 2: return property("projectPhase");
        case 3: return property("applicationCriterion");
        case 4: return app.attribute("manufacturer").value();
        case 5: return app.attribute("manufacturerURL").value();
        case 7: return app.attribute("name").value();
        case 8: return app.attribute("version").value();
        case 9: return crs.attribute("name").value();
        case 10: return crs.attribute("horizontalDatum").value();
        case 11: return crs.attribute("verticalDatum").value();
        case 12: return crs.attribute("horizontalCoordinateSystemName").value();
        case 13: return crs.attribute("desc").value();
        default: return std::nullopt;
        }
    }
    static constexpr const char* kKeys[] = {
        "LxProjectname", "LxProjectdic", "LxProjectprojectPhase", "LxProjectapplicationCriterion",
        "LxApplicationmanufacturer", "LxApplicationmanufacturerURL", "LxApplicationtimeStamp", "LxApplicationname",
        "LxApplicationversion", "LxCoordinatename", "LxCoordinatehorizontalDatum", "LxCoordinateverticalDatum",
        "LxCoordinateCoordinatemName", "LxCoordinatedesc",
    };
    std::string Stored(std::size_t i) { return m_profile.GetProfileString("SectionGlView", kKeys[i], "(none)"); }

    fs::path m_work;
    CModelDataMng m_store;
    tessara::MemoryProfile m_profile;
    std::vector<std::string> m_shownAtOpen;
};

} // namespace

TEST_F(NameFieldsTest, GroupingAndSettingNamesShowWhatIsKeptOrRefuseTheCharacter)
{
    for (const Field& field : RegistrationFields()) {
        for (const Entry how : {Entry::Typed, Entry::Pasted}) {
            SCOPED_TRACE(::testing::Message() << field.label << (how == Entry::Typed ? " typed" : " pasted"));
            Boxes boxes;
            std::unique_ptr<QDialog> dialog = OpenShown(field);
            auto* edit = dialog->findChild<QLineEdit*>(field.edit);
            ASSERT_NE(edit, nullptr);
            Enter(*edit, kTyped, how);
            const QString shown = edit->text();
            EXPECT_EQ(shown, kKept) << "shown as kept from the moment it is entered";
            QTest::mouseClick(OkOf(*dialog), Qt::LeftButton);
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_TRUE(boxes.Texts().empty());
            const std::string kept = field.kept(*dialog);
            EXPECT_EQ(QString::fromStdString(kept), shown);
            EXPECT_EQ(Cp932ReadBack(kept), kept) << "what the files keep is what was shown";

            for (const char32_t refused : {U'\u00A5', U'\u203E'}) {
                Boxes refusal;
                std::unique_ptr<QDialog> again = OpenShown(field);
                QLineEdit* box = again->findChild<QLineEdit*>(field.edit);
                const QString character = QString::fromUcs4(&refused, 1);
                Enter(*box, "a" + character, how);
                EXPECT_EQ(box->text(), "a" + character) << "left as entered, to be refused";
                QTest::mouseClick(OkOf(*again), Qt::LeftButton);
                EXPECT_TRUE(again->isVisible() && again->result() != QDialog::Accepted) << "the dialog stays open";
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(refused));
                EXPECT_EQ(refusal.Texts(), (std::vector<std::string>{std::string(field.refusalName) + "に使用できない文字「" +
                                                                     character.toStdString() + "」（" + code +
                                                                     "）が含まれています。"}));
            }
        }
    }
}

// Each of the texts of LandXML属性設定, typed and pasted: shown as kept, and the
// profile and the file hold what was shown. 作成日時 takes a date and time only
// (TimeStampTest).
TEST_F(NameFieldsTest, EveryLandXmlTextIsShownAsKeptAndWrittenAsShown)
{
    for (std::size_t i = 0; i < LandXmlAttrRules::kTextCount; ++i) {
        if (i == LandXmlAttrRules::kTimeStampText)
            continue;
        for (const Entry how : {Entry::Typed, Entry::Pasted}) {
            SCOPED_TRACE(::testing::Message() << LandXmlAttrRules::kLabels[i] << (how == Entry::Typed ? " typed" : " pasted"));
            Boxes boxes;
            QString shown;
            ASSERT_EQ(ExportWithDialog([&](XLandXmlAttrSetDlg& dialog) {
                          QLineEdit* edit = Edits(dialog)[i];
                          EXPECT_NE(edit, nullptr);
                          if (edit == nullptr)
                              return false;
                          Enter(*edit, kTyped + QString::number(i), how);
                          shown = edit->text();
                          return true;
                      }),
                      1);
            EXPECT_EQ(shown, kKept + QString::number(i));
            EXPECT_TRUE(boxes.Texts().empty());
            EXPECT_EQ(Stored(i), shown.toStdString()) << "the profile keeps what was shown";
            if (const std::optional<std::string> written = InFile(i)) {
                EXPECT_EQ(*written, shown.toStdString()) << "the file holds what was shown";
            }
            EXPECT_EQ(XmlError(Path()), "");
        }
    }
}

// A control character pasted into any LandXML text (U+0001, a tab, a line break)
// or ¥ is refused in words naming the field; the dialog stays open, nothing is
// written and the profile keeps what it had.
TEST_F(NameFieldsTest, ALandXmlTextWithAControlCharacterIsRefusedAndNeverWritten)
{
    const struct {
        QString pasted;
        std::string refusal;  // after the field's label
    } pastes[] = {
        {QStringLiteral("A\u0001B"), "に改行やタブなどの制御文字は使用できません。"},
        {QStringLiteral("X\tY"), "に改行やタブなどの制御文字は使用できません。"},
        {QStringLiteral("line\nbreak"), "に改行やタブなどの制御文字は使用できません。"},
        {QStringLiteral("\u00A5100"), "に使用できない文字「¥」（U+00A5）が含まれています。"},
    };
    for (std::size_t i = 0; i < LandXmlAttrRules::kTextCount; ++i) {
        for (const auto& paste : pastes) {
            SCOPED_TRACE(::testing::Message() << LandXmlAttrRules::kLabels[i] << " " << paste.pasted.toStdString());
            Boxes boxes;
            bool stayedOpen = false;
            QLineEdit* refusedIn = nullptr;
            EXPECT_EQ(ExportWithDialog([&](XLandXmlAttrSetDlg& dialog) {
                          QLineEdit* edit = Edits(dialog)[i];
                          PasteInto(*edit, paste.pasted);
                          QTest::mouseClick(OkOf(dialog), Qt::LeftButton);
                          stayedOpen = dialog.isVisible() && dialog.result() != QDialog::Accepted;
                          refusedIn = qobject_cast<QLineEdit*>(dialog.focusWidget());
                          EXPECT_EQ(refusedIn, edit) << "the focus goes to the refused field";
                          return false;
                      }),
                      -1);
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{LandXmlAttrRules::kLabels[i] + paste.refusal}));
            EXPECT_FALSE(fs::exists(Path()));
            EXPECT_EQ(Stored(i), "(none)") << "the profile keeps what it had";
        }
    }
}

// Stored texts the dialog would refuse (from an earlier version or an edited
// settings file) are not used: the dialog shows the defaults, a box names the
// fields, the file parses, and the profile is mended by the export.
TEST_F(NameFieldsTest, StoredLandXmlTextsThatCannotBeWrittenAreNotUsed)
{
    m_profile.WriteProfileString("SectionGlView", "LxProjectname", "A\x01" "B");
    m_profile.WriteProfileString("SectionGlView", "LxProjectdic", "\xC2\xA5" "100");  // ¥100
    m_profile.WriteProfileString("SectionGlView", "LxApplicationmanufacturer", "a\tb");
    m_profile.WriteProfileString("SectionGlView", "LxCoordinatename", "x\ny");
    m_profile.WriteProfileString("SectionGlView", "LxCoordinateverticalDatum", "T.P 〜");  // as typed before
    m_profile.WriteProfileString("SectionGlView", "LxApplicationversion", "2.1");
    {
        Boxes boxes;
        ASSERT_EQ(ExportWithDialog([](XLandXmlAttrSetDlg&) { return true; }), 1);
        EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{
                                     "保存されていた工事名、工事の説明、作成者、座標系名の値は書き出せない文字を含むため、既定の値に戻しました。"}));
    }
    ASSERT_EQ(m_shownAtOpen.size(), LandXmlAttrRules::kTextCount);
    EXPECT_EQ(m_shownAtOpen[0], "道路詳細設計");
    EXPECT_EQ(m_shownAtOpen[1], "");
    EXPECT_EQ(m_shownAtOpen[4], "BRALDEN.LTD");
    EXPECT_EQ(m_shownAtOpen[8], "2.1") << "a usable stored text is used";
    EXPECT_EQ(m_shownAtOpen[9], "CRS1");
    EXPECT_EQ(m_shownAtOpen[11], "T.P ～") << "shown as the field shows it typed";
    EXPECT_EQ(XmlError(Path()), "");
    EXPECT_EQ(InFile(0), "道路詳細設計");
    EXPECT_EQ(Stored(0), "道路詳細設計");
    EXPECT_EQ(Stored(4), "BRALDEN.LTD");
    Boxes again;
    ASSERT_EQ(ExportWithDialog([](XLandXmlAttrSetDlg&) { return true; }), 1);
    EXPECT_TRUE(again.Texts().empty()) << "mended once, said once";
}

namespace {

// A character CP932 has no code for, pasted at the start, inside or at the end of
// a text: a byte order mark (U+FEFF) as some documents carry it, a variation
// selector (U+FE0F) as emoji pickers add it, a no-break space (U+00A0).
struct RefusedCharacter {
    const char* name;
    QString pasted;
    const char* code;
};

class EveryNameField : public NameFieldsTest {
protected:
    // 名称変更, 点群グループ化's name and 備考, 色設定's 登録 and LandXML属性設定's 水平基準,
    // the real dialogs, each given `pasted` by `paste`: the text reaches the field
    // whole and OK refuses it with the field's name and `said`; the dialog stays open
    // and nothing is kept or written.
    void ExpectEveryFieldRefuses(const QString& pasted, const std::string& said,
                                 const std::function<void(QLineEdit&, const QString&)>& paste)
    {
        std::vector<Field> fields = RegistrationFields();
        fields.push_back({"名称変更", [] {
                              auto dialog = std::make_unique<CGroupRenameDlg>(nullptr);
                              dialog->SetValues({"点群", {"境界点群"}});
                              return std::unique_ptr<QDialog>(std::move(dialog));
                          },
                          "35101", [](QDialog& d) { return static_cast<CGroupRenameDlg&>(d).GetValues().name; },
                          "グループ名"});
        for (const Field& field : fields) {
            SCOPED_TRACE(field.label);
            Boxes boxes;
            std::unique_ptr<QDialog> dialog = OpenShown(field);
            auto* edit = dialog->findChild<QLineEdit*>(field.edit);
            ASSERT_NE(edit, nullptr);
            paste(*edit, pasted);
            EXPECT_EQ(edit->text(), pasted) << "the paste reached the field whole";
            QTest::mouseClick(OkOf(*dialog), Qt::LeftButton);
            EXPECT_TRUE(dialog->isVisible() && dialog->result() != QDialog::Accepted) << "the dialog stays open";
            EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{field.refusalName + said}));
        }
        constexpr std::size_t kHorizontalDatum = 10;
        Boxes boxes;
        QString inField;
        bool stayedOpen = false;
        EXPECT_EQ(ExportWithDialog([&](XLandXmlAttrSetDlg& dialog) {
                      QLineEdit* edit = Edits(dialog)[kHorizontalDatum];
                      paste(*edit, pasted);
                      inField = edit->text();
                      QTest::mouseClick(OkOf(dialog), Qt::LeftButton);
                      stayedOpen = dialog.isVisible() && dialog.result() != QDialog::Accepted;
                      return false;
                  }),
                  -1);
        EXPECT_EQ(inField, pasted);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{LandXmlAttrRules::kLabels[kHorizontalDatum] + said}));
        EXPECT_FALSE(fs::exists(Path()));
        EXPECT_EQ(Stored(kHorizontalDatum), "(none)");
    }
};

class NameRefusalTest : public EveryNameField, public ::testing::WithParamInterface<RefusedCharacter> {};

} // namespace

// Every name field, the text pasted: refused naming the character refused by its code
// (none of them shows), not the one after it.
TEST_P(NameRefusalTest, TheRefusalNamesTheCharacterRefused)
{
    const RefusedCharacter& c = GetParam();
    ExpectEveryFieldRefuses(c.pasted, std::string("に使用できない文字（") + c.code + "）が含まれています。",
                            [](QLineEdit& edit, const QString& text) { PasteInto(edit, text); });
}

INSTANTIATE_TEST_SUITE_P(
    RefusedCharacters, NameRefusalTest,
    ::testing::Values(RefusedCharacter{"ByteOrderMarkAtTheStart", QStringLiteral("\uFEFFab"), "U+FEFF"},
                      RefusedCharacter{"ByteOrderMarkInside", QStringLiteral("a\uFEFFb"), "U+FEFF"},
                      RefusedCharacter{"ByteOrderMarkAtTheEnd", QStringLiteral("ab\uFEFF"), "U+FEFF"},
                      RefusedCharacter{"VariationSelector", QStringLiteral("a\uFE0Fb"), "U+FE0F"},
                      RefusedCharacter{"NoBreakSpace", QStringLiteral("a\u00A0b"), "U+00A0"}),
    [](const ::testing::TestParamInfo<RefusedCharacter>& info) { return std::string(info.param.name); });

namespace {

struct ClipboardCase {
    const char* name;
    QString copied;
    const char* said;  // the refusal after the field's name
    bool byMenu = false;  // pasted with 貼り付け in the field's menu, else Ctrl+V
};

// 貼り付け in the field's own menu, opened as the right button opens it: the entry
// that shows Ctrl+V as its key.
void PasteFromMenu(QLineEdit& edit)
{
    QContextMenuEvent rightButton(QContextMenuEvent::Mouse, QPoint(4, 4), edit.mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(&edit, &rightButton);
    QMenu* menu = nullptr;
    const QDeadlineTimer hangLimit(10000);
    while (menu == nullptr && !hangLimit.hasExpired()) {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_NE(menu, nullptr) << "no menu opened";
    const QString key = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().endsWith(key))
            paste = action;
    ASSERT_NE(paste, nullptr) << "no 貼り付け in the menu";
    EXPECT_TRUE(paste->isEnabled());
    paste->trigger();
    menu->close();
}

class ClipboardPasteNameTest : public EveryNameField, public ::testing::WithParamInterface<ClipboardCase> {};

} // namespace

// Every name field, the text copied in another program and pasted with Ctrl+V (or
// 貼り付け in the field's menu) from the display's clipboard: a U+FEFF at its start and a line break reach the field as
// copied and are refused in words, never dropped on the way.
TEST_P(ClipboardPasteNameTest, ACopiedTextReachesTheFieldAsCopied)
{
    const ClipboardCase& c = GetParam();
    ExpectEveryFieldRefuses(c.copied, c.said, [&c](QLineEdit& edit, const QString& text) {
        ASSERT_TRUE(CopyToClipboard(text)) << "the display never gave this program the clipboard";
        edit.selectAll();
        if (c.byMenu)
            PasteFromMenu(edit);
        else
            QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    });
}

INSTANTIATE_TEST_SUITE_P(
    CopiedTexts, ClipboardPasteNameTest,
    ::testing::Values(ClipboardCase{"LeadingFeff", QStringLiteral("\uFEFFab"), "に使用できない文字（U+FEFF）が含まれています。"},
                      ClipboardCase{"LineBreak", QStringLiteral("a\nb"), "に改行やタブなどの制御文字は使用できません。"},
                      ClipboardCase{"CrLf", QStringLiteral("a\r\nb"), "に改行やタブなどの制御文字は使用できません。"},
                      ClipboardCase{"LeadingFeffByMenu", QStringLiteral("\uFEFFab"), "に使用できない文字（U+FEFF）が含まれています。", true},
                      ClipboardCase{"LineBreakByMenu", QStringLiteral("a\nb"), "に改行やタブなどの制御文字は使用できません。", true}),
    [](const ::testing::TestParamInfo<ClipboardCase>& info) { return std::string(info.param.name); });

namespace {

// What LandXML属性設定's 作成日時 holds when OK is pressed: written as shown, or
// refused in words.
struct StampCase {
    const char* name;
    QString typed;
    const char* written;  // the file's timeStamp; null: refused
    const char* refusal = nullptr;  // the box of a refused one; null: the form's
};

class TimeStampTest : public NameFieldsTest, public ::testing::WithParamInterface<StampCase> {};

constexpr const char* kStampRefused = "作成日時には日時を「YYYY-MM-DD hh:mm:ss」の形で入力してください。";
constexpr const char* kYearRefused = "作成日時には0001年から9999年までの日時を入力してください。";

} // namespace

// The export's time fills 作成日時 and shows whole, from its start, at the dialog's
// first size. A date and time typed over it is what the file and the settings get;
// a text that is no date and time (a Japanese era date, a day the calendar lacks,
// nothing) is refused in words naming the field, the dialog stays open on it and
// nothing is written. The year 0000, which XML Schema's dateTime does not have, is
// refused as a year.
TEST_P(TimeStampTest, ATimeStampIsWrittenAsShownOrRefusedInWords)
{
    const StampCase& c = GetParam();
    Boxes boxes;
    QString atOpen;
    int startToEnd = 0, textWidth = 0;
    bool stayedOpen = false;
    QWidget* focusAfterRefusal = nullptr;
    QLineEdit* stampEdit = nullptr;
    const int result = ExportWithDialog([&](XLandXmlAttrSetDlg& dialog) {
        QApplication::processEvents();
        stampEdit = Edits(dialog)[LandXmlAttrRules::kTimeStampText];
        atOpen = stampEdit->text();
        // The whole text is in view when the cursor at its end stands as far from the
        // cursor at its start as the text is wide (a field too narrow scrolls).
        stampEdit->setCursorPosition(0);
        const int start = stampEdit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        stampEdit->setCursorPosition(static_cast<int>(atOpen.size()));
        startToEnd = stampEdit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() - start;
        textWidth = stampEdit->fontMetrics().horizontalAdvance(atOpen);
        PasteInto(*stampEdit, c.typed);
        if (c.written != nullptr)
            return true;
        QTest::mouseClick(OkOf(dialog), Qt::LeftButton);
        stayedOpen = dialog.isVisible() && dialog.result() != QDialog::Accepted;
        focusAfterRefusal = dialog.focusWidget();
        return false;
    });
    EXPECT_EQ(atOpen, QStringLiteral("2026-05-06 07:08:09"));
    EXPECT_GE(startToEnd, textWidth) << "the field shows its whole time stamp";
    if (c.written == nullptr) {
        EXPECT_EQ(result, -1);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(focusAfterRefusal, stampEdit);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.refusal != nullptr ? c.refusal : kStampRefused});
        EXPECT_FALSE(fs::exists(Path()));
        EXPECT_EQ(Stored(LandXmlAttrRules::kTimeStampText), "(none)");
        return;
    }
    ASSERT_EQ(result, 1);
    EXPECT_TRUE(boxes.Texts().empty());
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(Path().c_str()));
    EXPECT_STREQ(doc.child("LandXML").child("Application").attribute("timeStamp").value(), c.written);
    EXPECT_EQ(Stored(LandXmlAttrRules::kTimeStampText), c.typed.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    TimeStamps, TimeStampTest,
    ::testing::Values(StampCase{"Typed", QStringLiteral("2026-12-13 08:30:00"), "2026-12-13T08:30:00"},
                      StampCase{"LeapDay", QStringLiteral("2028-02-29 23:59:59"), "2028-02-29T23:59:59"},
                      StampCase{"EraDate", QStringLiteral("令和6年12月13日"), nullptr},
                      StampCase{"NoSuchDay", QStringLiteral("2026-02-30 10:00:00"), nullptr},
                      StampCase{"NoSuchHour", QStringLiteral("2026-12-13 24:00:00"), nullptr},
                      StampCase{"Emptied", QString(), nullptr},
                      StampCase{"YearZero", QStringLiteral("0000-01-01 00:00:00"), nullptr, kYearRefused},
                      StampCase{"YearZeroLeapDay", QStringLiteral("0000-02-29 12:00:00"), nullptr, kYearRefused},
                      StampCase{"YearOne", QStringLiteral("0001-01-01 00:00:00"), "0001-01-01T00:00:00"}),
    [](const ::testing::TestParamInfo<StampCase>& info) { return std::string(info.param.name); });
