#pragma once
// "相关考点": the law articles one question is linked to, with the chosen article's text
// and the name of the law it belongs to.

#include "ui/skin_dialog.h"

#include <QStringList>

class QLabel;
class QListWidget;
class QSplitter;
class QWidget;

namespace qiming {

class ActionButton;
class Dataset;
class RichTextViewer;

class TfrmAnswFagui : public SkinDialog {
    Q_OBJECT
public:
    explicit TfrmAnswFagui(QWidget* parent = nullptr);
    ~TfrmAnswFagui() override;

    // Reads the question's article keys; true when it has at least one.
    bool LoadQuestionPoints(const QString& questionId);

    void FormShow();
    void ListBox1Click();
    void epEfTrBtn1Click();
    void Splitter1Moved();

    QStringList m_listbox; // the question's article keys, in slot order
    QLabel* epLabel1;
    QListWidget* ListBox1;
    QSplitter* Splitter1;
    RichTextViewer* Re;
    ActionButton* epEfTrBtn1;

    Dataset& ADOQuery1;
    Dataset& ADOQuery2;
    Dataset& ADOQuery3;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutFor(bool small);
    QWidget* headingStrip_;
    QWidget* bottomStrip_;
    bool shown_ = false;
};

// "考点" in the answering windows: the articles linked to question `id`, shown modally when
// there are any. A database error is shown with the prompt dialog.
void showQuestionPoints(QWidget* owner, const QString& id);

} // namespace qiming
