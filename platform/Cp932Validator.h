#pragma once

#include <QString>
#include <QValidator>

#include <cstddef>

// Keeps an edit's text to what its CP932 form keeps. A character CP932 keeps only
// as another (U+301C 〜, U+2212 −) becomes that one as it is typed or pasted. Text
// that grows beyond the bytes kept keeps the whole characters of what was just
// typed or pasted (those before the cursor) that fit, with the text after the
// cursor, and beeps; the edit then shows exactly what is kept. A character that
// CP932 cannot hold is let in and refused in words where the text is taken (the
// viewer's name fields on OK with `NameText::Refusal`, a part dialog's cell when it
// is committed), measured meanwhile as two bytes. The text the edit was opened with
// (SetUntouched) is taken whole, however long: the limit is for what is typed.
class Cp932Validator : public QValidator {
    Q_OBJECT
public:
    Cp932Validator(std::size_t maxBytes, QObject* parent) : QValidator(parent), m_maxBytes(maxBytes) {}
    State validate(QString& input, int& pos) const override;

    void SetUntouched(const QString& text) { m_untouched = text; }
    bool IsUntouched(const QString& text) const { return !m_untouched.isNull() && text == m_untouched; }

private:
    std::size_t m_maxBytes;
    QString m_untouched;
};
