/*
 * Asks for a name under which to register a gradation setting. SetValues fills the edit. OnOk cuts
 * and checks the typed name, and only when the name passes does it write the name into m_values
 * and accept, so GetValues after OK holds the checked name. Cancel rejects and leaves m_values as
 * SetValues left it.
 */
#include "viewer/dialogs/CSettingRegisterDlg.h"

#include "platform/MessageBox.h"
#include "viewer/dialogs/ControlIds.h"
#include "viewer/dialogs/DialogFont.h"
#include "viewer/dialogs/DialogKeys.h"
#include "viewer/dialogs/GradationEditor.h"
#include "viewer/dialogs/NameText.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CSettingRegisterDlg::CSettingRegisterDlg(QWidget* parent)
    : QDialog(parent), m_name(ControlIds::Create<QLineEdit>(this, 35369))
{
    // The edit's limit uses the same byte count that CutName applies in OnOk.
    NameText::LimitEdit(*m_name, GradationEditor::kNameBytes);
    setWindowTitle("登録");
    DialogFont::Apply(this);
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel("設定名：", this);
    label->setBuddy(m_name);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 2);
    auto* ok = ControlIds::Create<QPushButton>(this, 1, "OK");
    auto* cancel = ControlIds::Create<QPushButton>(this, 2, "ｷｬﾝｾﾙ");
    grid->addWidget(ok, 1, 1);
    grid->addWidget(cancel, 1, 2);
    connect(ok, &QPushButton::clicked, this, &CSettingRegisterDlg::OnOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    DialogKeys::Install(this, DialogKeys::Rule::EnterAccepts, {ok, cancel});
}

void CSettingRegisterDlg::SetValues(const Values& values)
{
    m_values = values;
    m_name->setText(QString::fromStdString(values.name));
}

void CSettingRegisterDlg::OnOk()
{
    const std::string name = GradationEditor::CutName(m_name->text().toStdString());
    // An empty name gets its own message; otherwise NameText::Refusal gives the reason, and an
    // empty string means the name is accepted.
    const std::string problem = name.empty() ? "設定名を入力してください。" : NameText::Refusal("設定名", name);
    if (!problem.empty()) {
        tessara::MessageBox(problem, tessara::kDefaultMessageCaption, tessara::MB_ICONHAND, this);
        m_name->setFocus();
        return;
    }
    m_values.name = name;
    accept();
}
