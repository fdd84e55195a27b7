/*
 * Builds and runs the LandXML attribute dialog: one line edit per text field that LandXmlAttrRules
 * labels, and one more for the datum difference. SetValues keeps a copy of the records and fills
 * the edits from it. accept() checks each edit in order; at the first refusal it warns, moves the
 * focus to that edit and keeps the dialog open. Only when every text and the difference pass are
 * they written into the copy, and the dialog closes. Run joins these steps and copies the records
 * back to the caller only on OK.
 */
#include "viewer/dialogs/XLandXmlAttrSetDlg.h"

#include "outside/LandXmlAttrRules.h"
#include "platform/MessageBox.h"
#include "viewer/dialogs/NameText.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

XLandXmlAttrSetDlg::XLandXmlAttrSetDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8("LandXML属性設定"));
    auto* form = new QFormLayout;
    // kTextFields equals LandXmlAttrRules::kTextCount, so index i matches kLabels[i] and the i-th
    // pointer that Texts() returns.
    for (std::size_t i = 0; i < kTextFields; ++i) {
        const QString label = QString::fromUtf8(LandXmlAttrRules::kLabels[i]);
        m_texts[i] = new QLineEdit(this);
        m_texts[i]->setObjectName(label);
        NameText::LimitEdit(*m_texts[i], LandXmlAttrRules::kMaxFieldBytes);
        form->addRow(label, m_texts[i]);
    }
    // 作成日時 shows its whole date and time at the dialog's first size.
    QLineEdit* stamp = m_texts[LandXmlAttrRules::kTimeStampText];
    const QFontMetrics metrics = stamp->fontMetrics();
    // The width of a full date and time in zeros, plus two digit widths of margin and the frame
    // width on each side.
    stamp->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) +
                           2 * metrics.horizontalAdvance(QLatin1Char('0')) +
                           2 * stamp->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, stamp));
    m_differTP = new QLineEdit(this);
    form->addRow(QString::fromUtf8("基準面との差(m)"), m_differTP);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &XLandXmlAttrSetDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XLandXmlAttrSetDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void XLandXmlAttrSetDlg::SetValues(const Values& values)
{
    m_values = values;
    const auto texts = LandXmlAttrRules::Texts(m_values.project, m_values.application, m_values.coordinate);
    for (std::size_t i = 0; i < kTextFields; ++i) {
        NameText::Show(*m_texts[i], *texts[i]);
        m_texts[i]->setCursorPosition(0);  // a text longer than the field shows its start
    }
    m_differTP->setText(QString::fromStdString(LandXmlAttrRules::FormatDifference(values.coordinate.differTP)));
}

XLandXmlAttrSetDlg::Values XLandXmlAttrSetDlg::GetValues() const { return m_values; }

void XLandXmlAttrSetDlg::accept()
{
    Values v = m_values;
    // The pointers from Texts() point into v, not m_values, so a refusal part way through leaves
    // m_values unchanged.
    const auto texts = LandXmlAttrRules::Texts(v.project, v.application, v.coordinate);
    for (std::size_t i = 0; i < kTextFields; ++i) {
        // Each text as the name fields take it: refused in words naming the field.
        QLineEdit* edit = m_texts[i];
        const std::string text = LandXmlAttrRules::CutField(edit->text().toStdString());
        if (const std::string refusal = NameText::Refusal(LandXmlAttrRules::kLabels[i], text); !refusal.empty()) {
            tessara::MessageBox(refusal, "LandXML", tessara::MB_OK | tessara::MB_ICONWARNING, this);
            edit->setFocus();
            return;
        }
        // The time stamp the file gets is the one shown: a text that is no date is refused.
        if (const std::string refusal = i == LandXmlAttrRules::kTimeStampText ? LandXmlAttrRules::TimeStampRefusal(text) : "";
            !refusal.empty()) {
            tessara::MessageBox(refusal, "LandXML", tessara::MB_OK | tessara::MB_ICONWARNING, this);
            edit->setFocus();
            return;
        }
        *texts[i] = text;
    }
    // The difference is checked only after every text has passed; a value that does not parse
    // keeps the dialog open with nothing stored.
    const auto difference = LandXmlAttrRules::ParseDifference(m_differTP->text().toStdString());
    if (!difference) {
        tessara::MessageBox("基準面との差には数値を入力してください。", "LandXML", tessara::MB_OK | tessara::MB_ICONWARNING);
        return;
    }
    v.coordinate.differTP = *difference;
    m_values = v;
    QDialog::accept();
}

int XLandXmlAttrSetDlg::Run(LxDATA_Project& project, LxDATA_Application& application, LxDATA_Coordinate& coordinate,
                            QWidget* parent)
{
    XLandXmlAttrSetDlg dlg(parent);
    dlg.SetValues({project, application, coordinate});
    // Any result other than Accepted, including closing the window, returns 0 and leaves the
    // caller's records untouched.
    if (dlg.exec() != QDialog::Accepted) return 0;
    const Values v = dlg.GetValues();
    project = v.project;
    application = v.application;
    coordinate = v.coordinate;
    return 1;
}
