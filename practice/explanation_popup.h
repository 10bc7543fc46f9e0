#pragma once
// "解析": one rich-text field of the current question, read-only, following its row.

#include "ui/skin_dialog.h"

namespace qiming {

class ActionButton;
class Dataset;
class RichTextViewer;

class TFrmJx : public SkinDialog {
    Q_OBJECT
public:
    explicit TFrmJx(QWidget* parent = nullptr);
    ~TFrmJx() override;

    // Shows `field` of the set's current row; a field that cannot be bound leaves it empty.
    void BindRichText(Dataset& set, const QString& field);

    RichTextViewer* Re;
    ActionButton* epEfTrBtn1;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace qiming
