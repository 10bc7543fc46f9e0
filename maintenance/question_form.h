#pragma once
// What the question entry window and the question editor share: the option count, the
// answer, the type, the subjective-type rule and the list of linked exam points with its
// "添加考点" and Delete key, and the usage notes.

#include "question_rules.h"
#include "question_store.h"

#include "ui/skin_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace qiming {

class ActionButton;

class QuestionForm : public SkinDialog {
    Q_OBJECT
public:
    struct Captions {
        QString optionCount, answer, type;
        QString pointLimit; // shown when "添加考点" finds the list full; "\r" breaks lines
        int callerMark = 0; // how the law selection dialog knows its caller
    };

    void BtnAddFgClick();                 // 添加考点
    void ListBox1KeyDown(int key);        // Delete removes the selected point
    const LinkedPoints& linkedPoints() const { return points_; }
    const QVector<QuestionType>& questionTypes() const { return types_; }

    QSpinBox* SE_Num;   // number of candidate answers
    QLineEdit* Edit1;   // answer letters
    QComboBox* ComboBox1; // question type
    QListWidget* ListBox1; // linked exam points
    ActionButton* BtnAddFg;
    QLabel *optionCountLabel, *answerLabel, *typeLabel, *pointsLabel;

protected:
    QuestionForm(const Captions& captions, QWidget* parent);

    // Reads the type table of ExamSubject (0 becomes 1) sorted by code; throws DbError.
    void loadTypes();
    // Subjective types take option count 1 and answer "1" with both boxes locked.
    void lockForSubjectiveType();
    void unlockAnswerBoxes();
    void setPoints(const LinkedPoints& points);
    void clearPoints();
    // The law selection dialog on its usage page.
    void showUsageNotes();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPoints();

    Captions captions_;
    LinkedPoints points_;
    QVector<QuestionType> types_;
};

} // namespace qiming
