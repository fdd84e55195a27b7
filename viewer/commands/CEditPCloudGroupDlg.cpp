/*
 * Lets the user put points into a new named point cloud group or into one of the listed existing
 * groups, with a memo and a colour. SetValues loads the list and picks the starting mode. The two
 * radio buttons run UpdateModeControls, which enables either the name edit or the list and
 * restores the colour and memo of that mode. Choosing a row copies that group's colour and memo
 * in, and the colour button edits m_colour. accept checks the name and memo and writes the outcome
 * into m_values before the dialog closes.
 */
#include "viewer/commands/CEditPCloudGroupDlg.h"

#include "platform/MessageBox.h"
#include "viewer/commands/GroupRegistration.h"
#include "viewer/dialogs/CColorButton.h"
#include "viewer/dialogs/ColorDialogService.h"
#include "viewer/dialogs/NameText.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>


CEditPCloudGroupDlg::CEditPCloudGroupDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("35200");
    setWindowTitle(QStringLiteral("点群グループ化"));
    m_newRadio = new QRadioButton(QStringLiteral("新規"), this);
    m_newRadio->setObjectName("35201");
    m_existingRadio = new QRadioButton(QStringLiteral("既存"), this);
    m_existingRadio->setObjectName("35202");
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName("35204");
    // accept cuts the text again with CutAndTrim to these same byte limits.
    NameText::LimitEdit(*m_nameEdit, grouping::kNameBytes);
    m_list = new QListWidget(this);
    m_list->setObjectName("35203");
    m_memoEdit = new QLineEdit(this);
    m_memoEdit->setObjectName("35383");
    NameText::LimitEdit(*m_memoEdit, grouping::kMemoBytes);
    m_colourButton = new CColorButton(this);
    m_colourButton->setObjectName("35384");
    // With auto-default off, Enter still goes to OK rather than to the colour button when the
    // button has focus.
    m_colourButton->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(m_newRadio, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("新規グループ名："), this), 0, 1);
    grid->addWidget(m_nameEdit, 0, 2);
    grid->addWidget(m_existingRadio, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("既存グループ一覧："), this), 1, 1);
    grid->addWidget(m_list, 2, 1, 1, 2);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("備考："), m_memoEdit);
    form->addRow(QStringLiteral("色："), m_colourButton);
    auto* buttons = new QDialogButtonBox(this);
    m_okButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_okButton->setObjectName("1");
    QPushButton* cancel = buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("2");
    cancel->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &CEditPCloudGroupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CEditPCloudGroupDlg::reject);
    // clicked fires only on user clicks, not on setChecked, so SetValues has to call
    // UpdateModeControls itself.
    connect(m_newRadio, &QRadioButton::clicked, this, &CEditPCloudGroupDlg::UpdateModeControls);
    connect(m_existingRadio, &QRadioButton::clicked, this, &CEditPCloudGroupDlg::UpdateModeControls);
    connect(m_list, &QListWidget::currentRowChanged, this, &CEditPCloudGroupDlg::OnSelChangeGroupList);
    connect(m_colourButton, &QPushButton::clicked, this, &CEditPCloudGroupDlg::OnColorButton);
}

void CEditPCloudGroupDlg::SetValues(const Values& values)
{
    // m_colour and m_newColour both start from the new group's colour, and m_lastIndex -1 means no
    // row is remembered yet.
    m_values = values;
    m_colour = values.newGroupColour;
    m_newColour = values.newGroupColour;
    m_lastIndex = -1;
    // The existing mode needs at least two listed groups. With one listed group, the existing
    // radio is disabled and the new mode is forced, whatever preferNewGroup says.
    const bool existingPossible = values.listed.size() >= 2;
    m_existingRadio->setEnabled(existingPossible);
    const bool startNew = !existingPossible || values.preferNewGroup == 1;
    m_newRadio->setChecked(startNew);
    m_existingRadio->setChecked(!startNew);
    m_list->clear();
    int widest = 0;
    const QFontMetrics metrics(m_list->font());
    for (const ListedGroup& g : values.listed) {
        const QString text = QString::fromStdString(g.displayName);
        m_list->addItem(text);
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    // The list is widened to fit its widest name plus 5 and both frames, capped at 600. For
    // example, a widest name of 300 with a frame of 1 gives 307.
    if (existingPossible)
        m_list->setMinimumWidth(std::min(widest + 5 + 2 * m_list->frameWidth(), 600));
    UpdateModeControls();
}

void CEditPCloudGroupDlg::UpdateModeControls()
{
    // The row is remembered before the new mode clears it, so switching back to existing restores
    // it.
    if (m_list->currentRow() >= 0)
        m_lastIndex = m_list->currentRow();
    if (m_newRadio->isChecked()) {
        m_nameEdit->setEnabled(true);
        m_list->setEnabled(false);
        m_nameEdit->setFocus();
        // Blocking the signals keeps the row clear from running OnSelChangeGroupList.
        m_list->blockSignals(true);
        m_list->setCurrentRow(-1);
        m_list->blockSignals(false);
        // The new mode starts with an empty memo and the colour last chosen for a new group.
        m_memoEdit->clear();
        m_colour = m_newColour;
    } else {
        m_nameEdit->setEnabled(false);
        m_list->setEnabled(true);
        m_list->setFocus();
        // This restores the remembered row, or none if it is -1, which leaves OK disabled. The
        // call after it loads that row's colour and memo even when the row did not change and so
        // sent no signal.
        m_list->setCurrentRow(m_lastIndex);
        OnSelChangeGroupList();
    }
    m_colourButton->SetColor(m_colour);
    UpdateOkButton();
}

void CEditPCloudGroupDlg::OnSelChangeGroupList()
{
    const int row = m_list->currentRow();
    // A row of -1 or one past the listed groups leaves the colour and memo as they are.
    if (row >= 0 && static_cast<std::size_t>(row) < m_values.listed.size()) {
        m_colour = m_values.listed[static_cast<std::size_t>(row)].colour;
        NameText::Show(*m_memoEdit, m_values.listed[static_cast<std::size_t>(row)].memo);
        m_colourButton->SetColor(m_colour);
    }
    UpdateOkButton();
}

void CEditPCloudGroupDlg::OnColorButton()
{
    // An empty result (the user cancelled) changes nothing.
    if (const auto chosen = ChooseColor(m_colour, this)) {
        m_colour = *chosen;
        // Only a choice made in the new mode survives a switch of mode. In the existing mode, the
        // colour lasts until another row is chosen.
        if (m_newRadio->isChecked())
            m_newColour = *chosen;
        m_colourButton->SetColor(m_colour);
    }
}

void CEditPCloudGroupDlg::UpdateOkButton()
{
    // An existing group must be chosen before OK can place the points.
    m_okButton->setEnabled(m_newRadio->isChecked() || m_list->currentRow() >= 0);
}

// On any refusal the method returns without QDialog::accept, so the dialog stays open with the
// values untouched.
void CEditPCloudGroupDlg::accept()
{
    // The problem of an edit's text told, the focus put there; the dialog stays.
    const auto refused = [this](QLineEdit* edit, const std::string& problem) {
        // An empty problem text means the text is acceptable.
        if (problem.empty())
            return false;
        tessara::MessageBox(problem, tessara::kDefaultMessageCaption, tessara::MB_ICONHAND, this);
        edit->setFocus();
        return true;
    };
    // An existing group's memo the user did not edit stays as it is, however long.
    const int row = m_list->currentRow();
    const bool memoUntouched = !m_newRadio->isChecked() && row >= 0 &&
                               static_cast<std::size_t>(row) < m_values.listed.size() && NameText::Untouched(*m_memoEdit);
    const std::string memo = memoUntouched ? m_values.listed[static_cast<std::size_t>(row)].memo
                                           : grouping::CutAndTrim(m_memoEdit->text().toStdString(), grouping::kMemoBytes);
    if (m_newRadio->isChecked()) {
        // The name is cut and trimmed before NewNameProblem checks it against every display name.
        const std::string name = grouping::CutAndTrim(m_nameEdit->text().toStdString(), grouping::kNameBytes);
        if (refused(m_nameEdit, grouping::NewNameProblem(name, m_values.allDisplayNames)))
            return;
        if (refused(m_memoEdit, grouping::MemoProblem(memo)))
            return;
        m_values.newGroup = 1;
        m_values.name = name;
        m_values.listIndex = -1;
    } else {
        // With no row chosen, OK does nothing and shows no message. An untouched memo is not
        // checked at all.
        if (m_list->currentRow() < 0 || (!memoUntouched && refused(m_memoEdit, grouping::MemoProblem(memo))))
            return;
        // m_values.name is set only in the new mode. Here it keeps whatever SetValues gave.
        m_values.newGroup = 0;
        m_values.listIndex = m_list->currentRow();
    }
    // The memo and colour are written for both modes.
    m_values.memo = memo;
    m_values.colour = m_colour;
    QDialog::accept();
}
