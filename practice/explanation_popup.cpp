#include "explanation_popup.h"

#include "store/dataset.h"
#include "ui/action_button.h"
#include "ui/rich_text_viewer.h"
#include "ui/style.h"

namespace qiming {

TFrmJx::TFrmJx(QWidget* parent) : SkinDialog(Frame::System, parent)
{
    setObjectName(QStringLiteral("FrmJx"));
    setWindowTitle(QStringLiteral("解析"));
    placeOnScreen(596, 359);
    Re = new RichTextViewer(this);
    Re->setObjectName(QStringLiteral("Re"));
    Re->setFont(style::songFont(16));
    Re->followQuestionTextSize();
    Re->setGeometry(4, 4, 588, 317);
    epEfTrBtn1 = new ActionButton(QStringLiteral("关闭"), this, QStringLiteral("epEfTrBtn1"));
    epEfTrBtn1->setGeometry(596 - 75 - 8, 327, 75, 26);
    connect(epEfTrBtn1, &QAbstractButton::clicked, this, &QWidget::close);
}

TFrmJx::~TFrmJx()
{
    Re->unbind();
}

void TFrmJx::BindRichText(Dataset& set, const QString& field)
{
    try {
        Re->bind(&set, field);
    } catch (...) {
        // An explanation that cannot be shown leaves the popup empty.
        Re->unbind();
        Re->clear();
    }
}

void TFrmJx::showEvent(QShowEvent* event)
{
    SkinDialog::showEvent(event);
    Re->setReadOnly(true);
}

} // namespace qiming
