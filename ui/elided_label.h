#pragma once
// A one-line label that ends a text too long for its width with "…" and shows the whole
// text as its tooltip, instead of cutting it mid-character.

#include <QLabel>

namespace qiming {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace qiming
