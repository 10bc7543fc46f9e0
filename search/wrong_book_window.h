#pragma once
// "错题本": exports the wrong set (all subjects, one subject or one chapter) as an
// OpenDocument text or a PDF into the documents folder, then opens it.

#include "wrong_book.h"

#include "ui/skin_dialog.h"

class QComboBox;
class QLabel;
class QRadioButton;

namespace qiming {

class ActionButton;

class TFrmCtb : public SkinDialog {
    Q_OBJECT
public:
    explicit TFrmCtb(QWidget* parent = nullptr);

    void cbSubjectChange();
    void UpdateCount();
    // Builds and saves the book, opens it and says where it is; returns the path (empty when
    // nothing was saved).
    QString btnExportClick();

    WrongBookScope scope() const;

    QComboBox *m_cbSubject, *m_cbChapter;
    QRadioButton *m_rbOdt, *m_rbPdf;
    QLabel* m_lbCount;
    ActionButton *m_btnExport, *m_btnClose;

private:
    QString scopeTitle() const;
};

} // namespace qiming
