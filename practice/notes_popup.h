#pragma once
// "笔记": the user's note on the current question, stored in its row when the popup closes.

#include "ui/skin_dialog.h"

class QPlainTextEdit;

namespace qiming {

class ActionButton;
class Dataset;

class TFrmBj : public SkinDialog {
    Q_OBJECT
public:
    explicit TFrmBj(QWidget* parent = nullptr);

    // Puts the set's current row in edit mode and shows `field` for editing.
    void BindNote(Dataset& set, const QString& field);

    QPlainTextEdit* DBMemo1;
    ActionButton* epEfTrBtn1;

protected:
    void closeQuery() override;

private:
    Dataset* set_ = nullptr;
    QString field_;
    QString loaded_;
};

// The "笔记" button's action in the answering windows: the popup on `field` of the set's
// current row, shown modally; returns the button's caption afterwards ("有内容" or "笔记"), or
// an empty text when the note could not be opened (the error was shown).
QString editNote(QWidget* owner, Dataset& set, const QString& field);

} // namespace qiming
