#pragma once

#include <QLineEdit>

#include "viewer/dialogs/EditCommit.h"

// The in-place editor of a stop's level. Enter, Tab and leaving the cell hand the
// typed text to the owner; Escape hands back the level from before, so the stop
// keeps it. The editor then hides itself and empties its text.
class CInputEdit : public QLineEdit, public EditCommit {
    Q_OBJECT
public:
    explicit CInputEdit(QWidget* parent = nullptr);
    //! Shows the editor over `cell` for (row, column). `before` is the cell's text now;
    //! `typed` the key that started the edit (caret after it), or empty to show
    //! `before` all selected.
    void Begin(int row, int column, const QRect& cell, const QString& before, const QString& typed = {});
    int Row() const { return m_row; }
    int Column() const { return m_column; }
    bool Editing() const { return m_row >= 0; }
    //! Commits the typed text as leaving the cell does (OK pressed while editing).
    void CommitText() override;

signals:
    //! The owner's notice of an ended edit: the typed text, or the text before on Escape.
    //! `leftCell`: the focus has gone elsewhere and stays there.
    void Finished(int row, int column, const QString& text, bool leftCell);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Finish(const QString& typed, bool leftCell);
    void End();
    int m_row = -1;
    int m_column = -1;
    QString m_before;
};
