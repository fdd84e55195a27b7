#pragma once

#include "outside/LandXmlAttrRules.h"
#include "outside/LxData.h"

#include <QDialog>

#include <array>

class QLineEdit;

// The LandXML attribute dialog: edits the project, application and coordinate
// records. Each text field takes text as the name fields do (`NameText`): it keeps
// to the 127 CP932 bytes a record holds and shows what is kept as it is typed, and
// OK refuses a control character or one CP932 cannot keep in words naming the
// field, and a 作成日時 that is no date and time (the file holds the one shown);
// the datum difference is read in the C locale (LandXmlAttrRules).
class XLandXmlAttrSetDlg : public QDialog {
    Q_OBJECT
public:
    struct Values {
        LxDATA_Project project;
        LxDATA_Application application;
        LxDATA_Coordinate coordinate;
    };

    explicit XLandXmlAttrSetDlg(QWidget* parent = nullptr);

    void SetValues(const Values& values);
    Values GetValues() const;

    //! Shows the dialog modally on the records; they change only when the user
    //! confirms. Non-zero on OK, 0 on cancel.
    static int Run(LxDATA_Project& project, LxDATA_Application& application, LxDATA_Coordinate& coordinate,
                   QWidget* parent = nullptr);

    void accept() override;

private:
    static constexpr std::size_t kTextFields = LandXmlAttrRules::kTextCount;
    std::array<QLineEdit*, kTextFields> m_texts{};
    QLineEdit* m_differTP = nullptr;
    Values m_values;
};
