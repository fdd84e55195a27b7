/*
 * Builds the colour-setting dialog and wires its controls to m_editor, which edits m_values.store.
 * Every edit is followed by Refill, which reloads the stop list from the current setting, selects
 * a row, sets which controls are enabled and repaints the colour bar. FillCombo rebuilds the
 * setting names whenever settings are added or removed. Key presses on the child controls pass
 * through eventFilter, so typing a digit or a level key opens the in-place level editor on the
 * selected row. OK first commits the focused control's edit, then saves; if the save fails, the
 * dialog stays open.
 */
#include "viewer/dialogs/CColorSettingDlg.h"

#include "platform/MessageBox.h"
#include "viewer/dialogs/CColorAddDlg.h"
#include "viewer/dialogs/CExColorListCtrl.h"
#include "viewer/dialogs/CInputEdit.h"
#include "viewer/dialogs/CSettingRegisterDlg.h"
#include "viewer/dialogs/ColorDialogService.h"
#include "viewer/dialogs/ColorRef.h"
#include "viewer/dialogs/ControlIds.h"
#include "viewer/dialogs/DialogFont.h"
#include "viewer/dialogs/DialogKeys.h"
#include "viewer/dialogs/DialogRunner.h"
#include "viewer/dialogs/EditCommit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

CColorSettingDlg::CColorSettingDlg(QWidget* parent) : QDialog(parent)
{
    using C = ControlIds;
    setWindowTitle("色設定");
    DialogFont::Apply(this);
    m_combo = C::Create<QComboBox>(this, 35357);
    m_register = C::Create<QPushButton>(this, 35358, "登録");
    m_deleteSetting = C::Create<QPushButton>(this, 35359, "削除");
    m_bar = C::Create<QWidget>(this, 35367);
    m_bar->setFixedWidth(24);
    // The bar takes no mouse input. Only its geometry is used, as the rectangle that paintEvent
    // fills.
    m_bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_list = C::Create<CExColorListCtrl>(this, 35360);
    m_addStop = C::Create<QPushButton>(this, 35361, "色調追加");
    m_deleteStop = C::Create<QPushButton>(this, 35362, "色調削除");
    auto* ok = C::Create<QPushButton>(this, 1, "OK");
    auto* cancel = C::Create<QPushButton>(this, 2, "ｷｬﾝｾﾙ");
    // The in-place editor is a child of the list's viewport, so cell rectangles from
    // visualItemRect are already in its coordinates.
    m_input = C::Create<CInputEdit>(m_list->viewport(), 35370);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_combo, 0, 0, 1, 2);
    grid->addWidget(m_register, 0, 2);
    grid->addWidget(m_deleteSetting, 0, 3);
    grid->addWidget(new QLabel("最大", this), 1, 0);
    grid->addWidget(m_bar, 2, 0);
    grid->addWidget(new QLabel("最小", this), 3, 0);
    grid->addWidget(m_list, 1, 1, 3, 3);
    grid->addWidget(m_addStop, 4, 2);
    grid->addWidget(m_deleteStop, 4, 3);
    grid->addWidget(ok, 5, 2);
    grid->addWidget(cancel, 5, 3);
    grid->setRowStretch(2, 1);
    resize(340, 460);

    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        m_editor.Select(index);
        Refill(-1);
    });
    connect(m_register, &QPushButton::clicked, this, &CColorSettingDlg::OnRegister);
    connect(m_deleteSetting, &QPushButton::clicked, this, &CColorSettingDlg::OnDeleteSetting);
    connect(m_addStop, &QPushButton::clicked, this, &CColorSettingDlg::OnAddStop);
    connect(m_deleteStop, &QPushButton::clicked, this, &CColorSettingDlg::OnDeleteStop);
    connect(ok, &QPushButton::clicked, this, &CColorSettingDlg::OnOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &CColorSettingDlg::ApplyEnabling);
    connect(m_list, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // Only the colour column (1) of an editable setting reacts. If the colour dialog is
        // cancelled, the stop is left unchanged.
        if (column != 1 || m_editor.ReadOnly())
            return;
        const auto stop = m_editor.Stop(row);
        if (!stop)
            return;
        if (const auto chosen = ChooseColor(stop->color, this)) {
            m_editor.SetStopColour(row, *chosen);
            Refill(row);
        }
    });
    // The colour column answers its first click with the colour dialog; a double
    // click there is about the colour too, never the level.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == 0)
            StartLevelEdit(row, {});
    });
    connect(m_input, &CInputEdit::Finished, this, &CColorSettingDlg::OnLevelEdited);
    DialogKeys::Install(this, DialogKeys::Rule::EnterAsTab, {ok, cancel});
    // Every child except the in-place editor is filtered, so the editor's own keys reach it
    // untouched.
    for (QWidget* child : findChildren<QWidget*>())
        if (child != m_input)
            child->installEventFilter(this);
}

void CColorSettingDlg::SetValues(const Values& values)
{
    m_values = values;
    FillCombo();
    Refill(-1);
}

void CColorSettingDlg::FillCombo()
{
    m_combo->clear();
    for (const auto& s : m_values.store.m_settings)
        m_combo->addItem(QString::fromStdString(s.name), static_cast<int>(s.id));
    // A stored index outside the list shows no selection (-1) instead of a wrong entry.
    m_combo->setCurrentIndex(m_values.store.m_nCurIndex < m_values.store.m_settings.size()
                                 ? m_values.store.m_nCurIndex
                                 : -1);
}

void CColorSettingDlg::Refill(int selectRow)
{
    const auto* current = m_editor.Current();
    // With no current setting, the list is emptied.
    m_list->Fill(current ? current->stops : std::vector<ColorConf>{});
    m_list->SelectRow(selectRow);
    ApplyEnabling();
    update();
}

void CColorSettingDlg::ApplyEnabling()
{
    const bool editable = !m_editor.ReadOnly();
    m_deleteSetting->setEnabled(editable);
    m_addStop->setEnabled(editable);
    m_list->setEnabled(editable);
    // This depends on the selected row, which is why the method also runs on every selection
    // change.
    m_deleteStop->setEnabled(m_editor.CanDeleteStop(m_list->SelectedRow()));
}

QRect CColorSettingDlg::BarRect() const
{
    return m_bar->geometry();
}

COLORREF CColorSettingDlg::BarRowColour(int i) const
{
    const int h = BarRect().height();
    // A bar with no height has no rows, and this return also keeps the division below from
    // dividing by zero.
    if (h <= 0)
        return 0;
    // The top row gets the highest level. With h = 256, row 0 gives 256 × 255/256 = 255, and row
    // 255 gives about 1.
    return m_editor.LevelColour((h - i) * (255.0 / h));
}

void CColorSettingDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    const QRect r = BarRect();
    if (r.height() <= 0)
        return;
    QPainter p(this);
    // Rows one pixel high are painted on the dialog over the bar's rectangle, in the same
    // coordinates as the bar's geometry.
    for (int i = 0; i < r.height(); ++i)
        p.fillRect(QRect(r.left(), r.top() + i, r.width(), 1), ColorRef::ToQColor(BarRowColour(i)));
}

bool CColorSettingDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Keys pass through unchanged while the level editor is open or the setting is read-only.
    if (event->type() != QEvent::KeyPress || m_input->Editing() || m_editor.ReadOnly())
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int k = key->key();
    switch (GradationEditor::KeyStartsLevelEdit(k, key->modifiers() & Qt::KeypadModifier,
                                                key->modifiers() & Qt::AltModifier)) {
    case GradationEditor::LevelKey::Digit:
        // The editor opens with the typed digit as its text; Key_7 gives "7".
        StartLevelEdit(m_list->SelectedRow(), QString(QChar('0' + (k - Qt::Key_0))));
        return true;
    case GradationEditor::LevelKey::Level:
        StartLevelEdit(m_list->SelectedRow(), {});
        return true;
    case GradationEditor::LevelKey::Pass:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void CColorSettingDlg::StartLevelEdit(int row, const QString& digit)
{
    // Nothing opens when no row is selected (-1) or when the editor refuses to change that stop's
    // level.
    if (row < 0 || !m_editor.CanEditLevel(row))
        return;
    const QRect cell = m_list->visualItemRect(m_list->item(row, 0));
    const auto stop = m_editor.Stop(row);
    m_input->setFont(m_list->font());
    m_input->Begin(row, 0, cell, QString::number(stop->level), digit);
}

void CColorSettingDlg::OnLevelEdited(int row, int, const QString& text, bool leftCell)
{
    const auto result = m_editor.Relevel(row, text.toStdString());
    // An unchanged level causes no refill, and the focus is left where it is.
    if (result == GradationEditor::Result::Unchanged)
        return;
    Refill(row);
    // An edit ended by leaving the cell leaves the focus where the user put it.
    if (!leftCell)
        m_list->setFocus();
}

void CColorSettingDlg::OnRegister()
{
    CSettingRegisterDlg::Values name;
    if (tessara::RunDialog<CSettingRegisterDlg>(this, name) != tessara::IDOK)
        return;
    // If the editor refuses the cut name, the combo and the store stay as they were and nothing is
    // saved.
    if (!m_editor.Register(GradationEditor::CutName(name.name)))
        return;
    FillCombo();
    // Registering saves the current-setting choice at once, to the profile given or else to the
    // application profile. The gradation settings themselves are saved only by OK.
    if (m_values.profile)
        m_values.store.SaveCurSetting(*m_values.profile);
    else
        m_values.store.SaveCurSetting();
    Refill(-1);
}

void CColorSettingDlg::OnDeleteSetting()
{
    if (!m_editor.DeleteCurrentSetting())
        return;
    FillCombo();
    Refill(-1);
}

void CColorSettingDlg::OnAddStop()
{
    if (m_editor.ReadOnly())
        return;
    CColorAddDlg::Values stop;
    const int selected = m_list->SelectedRow();
    // The add dialog starts from the selected stop's level and colour. With no selection it starts
    // from level 0 and the last stop's colour; with no stops, from the dialog's own defaults.
    if (const auto chosen = m_editor.Stop(selected))
        stop = {chosen->level, chosen->color};
    else if (m_editor.StopCount() > 0)
        stop = {0, m_editor.Stop(m_editor.StopCount() - 1)->color};
    if (tessara::RunDialog<CColorAddDlg>(this, stop) != tessara::IDOK)
        return;
    if (const auto row = m_editor.AddStop(stop.level, stop.colour)) {
        Refill(*row);
        m_list->setFocus();
    }
}

void CColorSettingDlg::OnDeleteStop()
{
    const int row = m_list->SelectedRow();
    if (row < 0 || !m_editor.DeleteStop(row))
        return;
    // The same row is selected again, or the new last row if the deleted row was last: deleting
    // row 4 of 5 leaves 4 stops and selects row 3. With no stops left, -1 selects nothing.
    Refill(std::min(row, m_editor.StopCount() - 1));
    m_list->setFocus();
}

void CColorSettingDlg::OnOk()
{
    // A pending edit in the focused control is committed first, so the save includes what was
    // typed.
    EditCommit::CommitFocused(this);
    const int saved = m_values.profile ? m_values.store.SaveGradationSetting(*m_values.profile)
                                       : m_values.store.SaveGradationSetting();
    // Any result other than 1 counts as a failure.
    if (saved != 1) {
        tessara::MessageBox("ファイルの保存に失敗しました。", tessara::kDefaultMessageCaption, tessara::MB_ICONHAND,
                            this);
        return;
    }
    accept();
}
