/*
 * Two modal dialogs for a point-cloud group: one edits only its name, the other its name, remark
 * and colour. SetValues fills m_values and the edits. accept() checks the edited texts and writes
 * them back into m_values before closing. When a check fails, the dialog stays open with the focus
 * on the faulty edit. Both dialogs build their edits through a helper that caps the text at a byte
 * count, and an edit the user never touched keeps the value it was given.
 */
#include "viewer/grouppane/CGroupPropDlg.h"
#include "viewer/grouppane/CGroupRenameDlg.h"

#include "platform/MessageBox.h"
#include "viewer/commands/GroupRegistration.h"
#include "viewer/dialogs/CColorButton.h"
#include "viewer/dialogs/ColorDialogService.h"
#include "viewer/dialogs/DialogCaption.h"
#include "viewer/dialogs/NameText.h"
#include "viewer/grouppane/GroupEdits.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// OK has the accept role and Cancel the reject role. Cancel does not become the default button
// when it takes focus, so Enter keeps going to OK.
QDialogButtonBox* OkCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName("1");
    QPushButton* cancel = buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("2");
    cancel->setAutoDefault(false);
    // The buttons connect to the virtual QDialog::accept and reject slots, so a dialog's own
    // accept() override runs its checks on OK.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// An edit of a text kept in the model file in at most maxBytes of CP932.
QLineEdit* Cp932Edit(QWidget* parent, const char* id, std::size_t maxBytes)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(id);
    NameText::LimitEdit(*edit, maxBytes);
    return edit;
}

// True after telling the user the problem of the edit's text and putting the
// focus there (the dialog stays); false when there is none.
bool Refused(QDialog* dialog, QLineEdit* edit, const std::string& problem)
{
    if (problem.empty())
        return false;
    tessara::MessageBox(problem, tessara::kDefaultMessageCaption, tessara::MB_ICONHAND, dialog);
    edit->setFocus();
    return true;
}

// The checked name, or false after telling the user why not (the dialog stays).
// A name the user did not edit stays as it is, however long.
bool CheckName(QDialog* dialog, QLineEdit* edit, const std::vector<std::string>& others, std::string& name)
{
    // An untouched edit returns true without writing name, so the value the caller put there
    // stands. CGroupPropDlg seeds it from m_values.name, and CGroupRenameDlg passes m_values.name
    // itself.
    if (NameText::Untouched(*edit))
        return true;
    // The text is checked against the other groups' names. What is kept is the name the check
    // returns, not the raw text, and a non-empty problem refuses it.
    const grouptree::NameCheck check = grouptree::CheckNameAmong(edit->text().toStdString(), others);
    if (Refused(dialog, edit, check.problem))
        return false;
    name = check.name;
    return true;
}

} // namespace

CGroupRenameDlg::CGroupRenameDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("名称変更"));
    m_nameEdit = Cp932Edit(this, "35101", grouptree::kGroupNameBytes);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("点群グループ名："), m_nameEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancel(this));
    KeepCaptionWhole(*this);
}

// m_values carries the other names the check needs, and the name that stands if the edit is left
// alone.
void CGroupRenameDlg::SetValues(const Values& values)
{
    m_values = values;
    NameText::Show(*m_nameEdit, values.name);
}

// On a refused name QDialog::accept is not called, so the dialog stays open. On success the
// checked name is already in m_values.name.
void CGroupRenameDlg::accept()
{
    if (CheckName(this, m_nameEdit, m_values.otherNames, m_values.name))
        QDialog::accept();
}

// The colour button is not auto-default either, so Enter in an edit does not press it; its clicks
// go to OnColorButton.
CGroupPropDlg::CGroupPropDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("点群グループプロパティ"));
    m_nameEdit = Cp932Edit(this, "35386", grouptree::kGroupNameBytes);
    m_remarkEdit = Cp932Edit(this, "35387", grouptree::kRemarkBytes);
    m_colourButton = new CColorButton(this);
    m_colourButton->setObjectName("35388");
    m_colourButton->setAutoDefault(false);
    connect(m_colourButton, &QPushButton::clicked, this, &CGroupPropDlg::OnColorButton);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("グループ名："), m_nameEdit);
    form->addRow(QStringLiteral("備考："), m_remarkEdit);
    form->addRow(QStringLiteral("色："), m_colourButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancel(this));
    KeepCaptionWhole(*this);
}

// m_colour is a working copy. The colour chooser changes it, and m_values.colour takes it only on
// accept, so a cancelled dialog leaves m_values as it was set.
void CGroupPropDlg::SetValues(const Values& values)
{
    m_values = values;
    m_colour = values.colour;
    NameText::Show(*m_nameEdit, values.name);
    NameText::Show(*m_remarkEdit, values.remark);
    m_colourButton->SetColor(m_colour);
}

// When ChooseColor yields nothing, the colour and the button stay as they were.
void CGroupPropDlg::OnColorButton()
{
    if (const auto chosen = ChooseColor(m_colour, this)) {
        m_colour = *chosen;
        m_colourButton->SetColor(m_colour);
    }
}

// Name and remark are checked into locals first and written to m_values only when both pass, so a
// refused remark leaves no changed name behind.
void CGroupPropDlg::accept()
{
    std::string name = m_values.name;
    if (!CheckName(this, m_nameEdit, m_values.otherNames, name))
        return;
    std::string remark = m_values.remark;
    if (!NameText::Untouched(*m_remarkEdit)) {
        // The remark is cut to its byte limit and trimmed before the check, and the cut text is
        // what gets kept.
        remark = grouping::CutAndTrim(m_remarkEdit->text().toStdString(), grouptree::kRemarkBytes);
        if (Refused(this, m_remarkEdit, grouping::MemoProblem(remark)))
            return;
    }
    m_values.name = name;
    m_values.remark = remark;
    m_values.colour = m_colour;
    QDialog::accept();
}
