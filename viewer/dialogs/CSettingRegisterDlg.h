#pragma once

#include <QDialog>

#include <string>

class QLineEdit;

// "登録": the name of a new gradation setting; the edit takes no more than 260
// CP932 bytes and the name is trimmed. An empty name, one holding a control
// character or one with a character CP932 cannot hold is refused in words and the
// dialog stays.
class CSettingRegisterDlg : public QDialog {
    Q_OBJECT
public:
    struct Values {
        std::string name;
    };

    explicit CSettingRegisterDlg(QWidget* parent);
    void SetValues(const Values& values);
    Values GetValues() const { return m_values; }
    void OnOk();

private:
    Values m_values;
    QLineEdit* m_name;
};
