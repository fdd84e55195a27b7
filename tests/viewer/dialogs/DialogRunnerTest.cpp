/*
 * Checks RunDialog both ways it can answer. With a ScopedDialogScript alive, the answer registered
 * for the dialog's class stands in for the user, a class with no answer comes back IDCANCEL, and
 * each call is recorded with its values before and after. With no script, the real dialog opens
 * modally and ActInModal acts inside its event loop. Either way the caller's Values change only on
 * IDOK; a cancelled run leaves them as they were, even when the answer edited its own copy.
 */
#include "viewer/dialogs/DialogRunner.h"
#include "tests/support/ModalDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A dialog of one text field, run the way the viewer's dialogs are.
class NameDlg : public QDialog {
    Q_OBJECT
public:
    struct Values {
        std::string name;
    };
    explicit NameDlg(QWidget* parent) : QDialog(parent), edit_(new QLineEdit(this))
    {
        edit_->setObjectName("name");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit_);
    }
    void SetValues(const Values& values) { edit_->setText(QString::fromStdString(values.name)); }
    Values GetValues() const { return {edit_->text().toStdString()}; }

private:
    QLineEdit* edit_;
};

// It inherits everything from NameDlg and differs only by class. The script answers by class, so
// it has no answer for this one, and the call is recorded under its own name.
class OtherDlg : public NameDlg {
    Q_OBJECT
public:
    using NameDlg::NameDlg;
};

QApplication& App()
{
    // QApplication keeps references to argc and argv, so they are static and outlive it. The app
    // is built on the first call only and shared by every later test.
    static int argc = 1;
    static char name[] = "dialog-runner-test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

} // namespace

TEST(DialogRunner, ScriptAnswersByClassRecordsCallsAndCancelsTheUnknown)
{
    // Installed for this scope only; the next test asserts that no script is current once it is
    // gone.
    tessara::ScopedDialogScript script;
    script->Answer<NameDlg>([](NameDlg::Values& v) {
        v.name += " changed";
        return tessara::IDOK;
    });

    NameDlg::Values values{"site"};
    // The answer appends to its copy, so "site" becomes "site changed". It returns IDOK, so that
    // change reaches values.
    EXPECT_EQ(tessara::RunDialog<NameDlg>(nullptr, values), tessara::IDOK);
    EXPECT_EQ(values.name, "site changed");

    // A class the script does not know is cancelled and leaves the values alone.
    OtherDlg::Values other{"kept"};
    EXPECT_EQ(tessara::RunDialog<OtherDlg>(nullptr, other), tessara::IDCANCEL);
    EXPECT_EQ(other.name, "kept");

    // A cancelling answer does not copy back what it changed.
    script->Answer<NameDlg>([](NameDlg::Values& v) {
        v.name = "discarded";
        return tessara::IDCANCEL;
    });
    // The second Answer for NameDlg replaced the first. This run gets IDCANCEL, so "discarded"
    // never reaches values.
    EXPECT_EQ(tessara::RunDialog<NameDlg>(nullptr, values), tessara::IDCANCEL);
    EXPECT_EQ(values.name, "site changed");

    const auto calls = script->Calls();
    // Every run is recorded in call order, the cancelled unknown class included. The first call's
    // valuesIn holds the values before its answer, and its valuesOut holds them after.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(script->Dialogs(), (std::vector<std::string>{"NameDlg", "OtherDlg", "NameDlg"}));
    EXPECT_EQ(std::any_cast<NameDlg::Values>(calls[0].valuesIn).name, "site");
    EXPECT_EQ(std::any_cast<NameDlg::Values>(calls[0].valuesOut).name, "site changed");
}

TEST(DialogRunner, RealDialogReturnsItsValuesOnlyWhenAccepted)
{
    App();
    // No script may be current here, or RunDialog would answer from it instead of showing the
    // dialog.
    ASSERT_EQ(tessara::CurrentDialogScript(), nullptr);
    NameDlg::Values values{"before"};
    int result = 0;
    // The user types into the dialog once it is shown, then accepts or cancels it.
    const auto runAndFinishWith = [&](const QString& text, bool accept) {
        // ActInModal starts the run and gives the open NameDlg to the second lambda. The test
        // asserts that it reports success.
        return ActInModal<NameDlg>([&] { result = tessara::RunDialog<NameDlg>(nullptr, values); },
                                   [&](NameDlg& dialog) {
                                       dialog.findChild<QLineEdit*>("name")->setText(text);
                                       accept ? dialog.accept() : dialog.reject();
                                   });
    };

    ASSERT_TRUE(runAndFinishWith("typed", true));
    EXPECT_EQ(result, tessara::IDOK);
    EXPECT_EQ(values.name, "typed");

    ASSERT_TRUE(runAndFinishWith("thrown away", false));
    EXPECT_EQ(result, tessara::IDCANCEL);
    EXPECT_EQ(values.name, "typed");
}

#include "DialogRunnerTest.moc"
