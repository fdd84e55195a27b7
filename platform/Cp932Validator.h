#pragma once

#include <QValidator>

#include <cstddef>

// Keeps an edit's text within the bytes its CP932 form may take. Text that grows
// beyond keeps the whole characters of what was just typed or pasted (those before
// the cursor) that fit, with the text after the cursor, and beeps; the edit then
// shows exactly what is kept. Any character is let in: one that CP932 cannot hold
// is refused in words where the text is taken (the viewer's name fields on OK with
// `NameText::Refusal`, a part dialog's cell when it is committed), measured meanwhile as
// two bytes.
class Cp932Validator : public QValidator {
public:
    Cp932Validator(std::size_t maxBytes, QObject* parent) : QValidator(parent), m_maxBytes(maxBytes) {}
    State validate(QString& input, int& pos) const override;

private:
    std::size_t m_maxBytes;
};
